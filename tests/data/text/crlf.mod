MODULE A;
  (* ñandú *)
END A.
