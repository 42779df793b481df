* A million turns of a loop over PRIVATE variables.
PRIVATE i, n
n := 0
FOR i := 1 TO 1000000
   n := n + i * 2
NEXT
? STR(n, 20)
