* A million numbers in an array, kept while the program ends.
LOCAL a := ARRAY(1000000), i
FOR i := 1 TO 1000000
   a[i] := i * 0.5
NEXT
? LEN(a), a[1000000]
