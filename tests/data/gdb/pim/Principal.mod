MODULE Principal;

FROM InOut IMPORT WriteString, WriteInt, WriteLn;
FROM Figuras IMPORT Punto, Suma, Mueve;

VAR
  v: ARRAY [1..5] OF INTEGER;
  p: Punto;
  nombre: ARRAY [0..7] OF CHAR;
  i, total: INTEGER;

PROCEDURE Llena(n: INTEGER);
VAR
  k: INTEGER;
BEGIN
  FOR k := 1 TO n DO
    v[k] := k * k
  END
END Llena;

BEGIN
  nombre := 'hola';
  p.x := 1;
  p.y := 2;
  Llena(5);
  Mueve(p, 3);
  total := 0;
  FOR i := 1 TO 5 DO
    total := Suma(total, v[i])
  END;
  WriteString(nombre);
  WriteInt(total, 4);
  WriteLn;
  i := 6;
  v[i] := 0;
  WriteString('no llega');
  WriteLn
END Principal.
