IMPLEMENTATION MODULE Fechas;

PROCEDURE DiasDelMes(mes: CARDINAL): CARDINAL;
BEGIN
  IF mes = 2 THEN
    RETURN 28
  ELSIF (mes = 4) OR (mes = 6) OR (mes = 9) OR (mes = 11) THEN
    RETURN 30
  END;
  RETURN 31
END DiasDelMes;

END Fechas.
