MODULE Comments;
(* one line *) BEGIN
(* opens
   (* does not nest
*) END
(**) (*)*) x
(*)
still comment

*)(* reopens
*)(* ends at once *) y
(* a (* b *) c *)
)
(* x *
) still open
*) closed
x/y (*unclosed at the end
