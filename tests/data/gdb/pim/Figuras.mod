IMPLEMENTATION MODULE Figuras;

VAR
  llamadas: INTEGER;

PROCEDURE Suma(a, b: INTEGER): INTEGER;
VAR
  r: INTEGER;
BEGIN
  INC(llamadas);
  r := a + b;
  RETURN r
END Suma;

PROCEDURE Mueve(VAR p: Punto; dx: INTEGER);
BEGIN
  p.x := Suma(p.x, dx);
  p.y := p.y + 1
END Mueve;

BEGIN
  llamadas := 0
END Figuras.
