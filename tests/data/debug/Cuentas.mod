MODULE Cuentas;

FROM InOut IMPORT WriteInt, WriteLn;
FROM Util IMPORT Punto, Suma;

VAR
  p: Punto;
  v: ARRAY [1..3] OF INTEGER;
  total: INTEGER;
  i: INTEGER;

BEGIN
  p.x := 1;
  p.y := 2;
  FOR i := 1 TO 3 DO
    v[i] := i * 10
  END;
  total := Suma(p.x, v[2]);
  total := Suma(total, p.y);
  WriteInt(total, 0);
  WriteLn
END Cuentas.
