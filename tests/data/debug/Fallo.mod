MODULE Fallo;

VAR
  v: ARRAY [1..3] OF INTEGER;
  i: INTEGER;

BEGIN
  i := 4;
  v[i] := 1
END Fallo.
