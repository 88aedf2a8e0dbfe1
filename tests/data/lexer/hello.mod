MODULE Hello;
(* Prints a greeting. *)
FROM InOut IMPORT WriteString, WriteLn, WriteCard;

CONST Max = 10H;
VAR i: CARDINAL; c: CHAR;

BEGIN
	FOR i := 1 TO Max DO
		WriteCard(i, 4); WriteLn
	END;
	c := 101C;
	IF (i > 5) & NOT (i # 3) THEN WriteString("done") END
END Hello.
