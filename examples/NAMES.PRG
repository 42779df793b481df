* NAMES.PRG: a text report of a list of names, sorted, numbered and counted
* by their first letter.
LOCAL aNames := {"Olsen", "baker", "Adams", "Nguyen", "Okafor", "Brandt", "Abel"}
LOCAL aLetters := {}, aCounts := {}, i, nAt, cFirst

ASORT(aNames, , , {|a, b| UPPER(a) < UPPER(b)})
? PADC(" NAMES ", 30, "=")
FOR i := 1 TO LEN(aNames)
   ? STR(i, 3) + ". " + PADR(UPPER(LEFT(aNames[i], 1)) + SUBSTR(aNames[i], 2), 20)
   cFirst := UPPER(LEFT(aNames[i], 1))
   nAt := ASCAN(aLetters, cFirst)
   IF nAt == 0
      AADD(aLetters, cFirst)
      AADD(aCounts, 1)
   ELSE
      aCounts[nAt]++
   ENDIF
NEXT
? REPLICATE("-", 30)
FOR i := 1 TO LEN(aLetters)
   ? aLetters[i] + ":", LTRIM(STR(aCounts[i]))
NEXT
? "Total:", LTRIM(STR(LEN(aNames)))
