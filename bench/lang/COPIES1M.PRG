* One forty-character text held by every entry of a million.
LOCAL a := ARRAY(1000000), i, s := REPLICATE("x", 40)
FOR i := 1 TO 1000000
   a[i] := s
NEXT
? LEN(a), LEN(a[1000000])
