IMPLEMENTATION MODULE Pila;

VAR
  datos: ARRAY [0..15] OF CARDINAL;
  cima: CARDINAL;

PROCEDURE Meter(x: CARDINAL);
BEGIN
  datos[cima] := x;
  INC(cima)
END Meter;

PROCEDURE Sacar(): CARDINAL;
BEGIN
  DEC(cima);
  RETURN datos[cima]
END Sacar;

BEGIN
  cima := 0
END Pila.
