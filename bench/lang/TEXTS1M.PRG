* A million different ten-character texts in an array.
LOCAL a := ARRAY(1000000), i
FOR i := 1 TO 1000000
   a[i] := STR(i, 10)
NEXT
? LEN(a), a[1000000]
