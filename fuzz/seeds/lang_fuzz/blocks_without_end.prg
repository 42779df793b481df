b := {|| EVAL(b)}
EVAL(b)
a := {|| EVAL(c)}
c := {|| EVAL(a)}
? EVAL(a)
