MODULE Frases;
(* PIM: InOut, and the Strings whose Assign takes the destination first. *)
FROM InOut IMPORT WriteString, WriteCard, WriteLn;
IMPORT Strings;

VAR
  a, b: ARRAY [0..63] OF CHAR;

BEGIN
  Strings.Assign(a, "hola ");
  Strings.ConCat(a, "mundo", b);
  WriteString(b);
  WriteCard(Strings.Length(b), 3);
  WriteLn
END Frases.
