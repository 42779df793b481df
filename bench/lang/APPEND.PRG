* Appends of one character to a LOCAL text, 200,000 unless a count is given.
PARAMETERS count
? LEN(grow(IIF(count == NIL, 200000, VAL(count))))

FUNCTION grow(n)
LOCAL s := "", i
FOR i := 1 TO n
   s := s + "x"
NEXT
RETURN s
