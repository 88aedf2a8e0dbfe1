MODULE Palabras;
(* ISO: channels through STextIO and SWholeIO, ISO Strings. *)
IMPORT STextIO, SWholeIO, Strings;

VAR
  frase, palabra: ARRAY [0..63] OF CHAR;

BEGIN
  frase := "buenos dias a todos";
  Strings.Extract(frase, 7, 4, palabra);
  STextIO.WriteString(palabra);
  STextIO.WriteChar(" ");
  SWholeIO.WriteCard(Strings.Length(frase), 0);
  STextIO.WriteLn
END Palabras.
