* Ten million turns of a loop over LOCAL variables.
LOCAL i, n := 0
FOR i := 1 TO 10000000
   n := n + i * 2
NEXT
? STR(n, 20)
