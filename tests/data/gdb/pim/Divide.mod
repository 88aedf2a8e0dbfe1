MODULE Divide;

FROM InOut IMPORT WriteInt, WriteLn;

VAR
  a, b: INTEGER;

BEGIN
  a := 10;
  b := 0;
  WriteInt(a DIV b, 4);
  WriteLn
END Divide.
