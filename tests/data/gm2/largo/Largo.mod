MODULE Largo;
(* PIM library, ISO pervasive: only the ISO dialect knows LENGTH. *)
FROM InOut IMPORT WriteCard, WriteLn;
IMPORT Medida;

VAR
  nombre: ARRAY [0..15] OF CHAR;

BEGIN
  nombre := "Modula";
  WriteCard(Medida.Doble(LENGTH(nombre)), 0);
  WriteLn
END Largo.
