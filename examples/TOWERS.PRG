* TOWERS.PRG: the towers of Hanoi, a recursive procedure.
PARAMETERS cDisks
LOCAL nDisks := IIF(EMPTY(cDisks), 3, VAL(cDisks))
PRIVATE nMoves := 0
DO move WITH nDisks, "A", "C", "B"
? "Moves:", LTRIM(STR(nMoves))
RETURN

PROCEDURE move(n, cFrom, cTo, cVia)
IF n > 0
   DO move WITH n - 1, cFrom, cVia, cTo
   nMoves++
   ? "disk", LTRIM(STR(n)), cFrom, "->", cTo
   DO move WITH n - 1, cVia, cTo, cFrom
ENDIF
RETURN
