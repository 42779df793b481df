* STOCK.PRG: arrays with code blocks: a table of records kept as arrays,
* filtered, sorted and summed by blocks.
LOCAL aStock := { {"bolts", 120, 0.05}, {"nuts", 300, 0.02}, {"gears", 8, 4.50}, {"chains", 15, 12.00} }
LOCAL bValue := {|r| r[2] * r[3]}
LOCAL nTotal := 0, aLow

AEVAL(aStock, {|r| nTotal += EVAL(bValue, r)})
? "Stock value:", TRANSFORM(nTotal, "9,999.99")

aLow := select_rows(aStock, {|r| r[2] < 20})
? "Low stock:  ", LTRIM(STR(LEN(aLow))), "items"

ASORT(aStock, , , {|a, b| EVAL(bValue, a) > EVAL(bValue, b)})
? "By value:"
AEVAL(aStock, {|r, i| QOUT(STR(i, 2), PADR(r[1], 8), TRANSFORM(EVAL(bValue, r), "999.99"))})
RETURN

* The rows of a table for which the block is true.
FUNCTION select_rows(aRows, bTest)
LOCAL aOut := {}
AEVAL(aRows, {|r| IIF(EVAL(bTest, r), AADD(aOut, r), NIL)})
RETURN aOut
