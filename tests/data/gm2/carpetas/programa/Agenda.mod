MODULE Agenda;
(* Its own modules live in three other folders of the library setting. *)
FROM InOut IMPORT WriteCard, WriteLn;
IMPORT Fechas, Pila;

BEGIN
  Pila.Meter(Fechas.DiasDelMes(2));
  Pila.Meter(Fechas.DiasDelMes(4));
  WriteCard(Pila.Sacar() + Pila.Sacar(), 0);
  WriteLn
END Agenda.
