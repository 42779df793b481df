* The recursive Fibonacci function of 27.
? fib(27)

FUNCTION fib(n)
IF n < 2
   RETURN n
ENDIF
RETURN fib(n - 1) + fib(n - 2)
