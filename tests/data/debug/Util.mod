IMPLEMENTATION MODULE Util;

PROCEDURE Suma(a, b: INTEGER): INTEGER;
VAR
  r: INTEGER;
BEGIN
  r := a;
  r := r + b;
  RETURN r
END Suma;

END Util.
