? deep(1)
FUNCTION deep(n)
LOCAL a := ARRAY(100000)
RETURN deep(n + 1)
