* The recursive Fibonacci function.
? fib(25)

FUNCTION fib(n)
IF n < 2
   RETURN n
ENDIF
RETURN fib(n - 1) + fib(n - 2)
