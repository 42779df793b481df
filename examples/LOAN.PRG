* LOAN.PRG: the monthly payment of a loan, and its first months.
* Run it: velkan --run examples/LOAN.PRG
LOCAL nAmount, nRate, nYears, nPay, nBalance, nInterest, i

nAmount := asknumber("Amount borrowed: ")
nRate := asknumber("Yearly interest rate (%): ")
nYears := asknumber("Years: ")
IF nAmount == 0 .OR. nYears == 0
   ? "Nothing to pay back."
   RETURN
ENDIF

nPay := payment(nAmount, nRate / 1200, nYears * 12)
? "Monthly payment:", TRANSFORM(nPay, "999,999.99")
? "Total paid:     ", TRANSFORM(nPay * nYears * 12, "999,999.99")
?
? "Month    Interest     Balance"
nBalance := nAmount
FOR i := 1 TO MIN(3, nYears * 12)
   nInterest := ROUND(nBalance * nRate / 1200, 2)
   nBalance := nBalance + nInterest - nPay
   ? STR(i, 5), TRANSFORM(nInterest, "999,999.99"), TRANSFORM(nBalance, "9,999,999.99")
NEXT
RETURN

* The annuity formula; a rate of 0 is a plain division.
FUNCTION payment(nPrincipal, nMonthly, nMonths)
IF nMonthly == 0
   RETURN nPrincipal / nMonths
ENDIF
RETURN nPrincipal * nMonthly / (1 - (1 + nMonthly) ** -nMonths)

* Asks until a number of 0 or more is typed: Enter alone, a text or a
* negative number asks again.
FUNCTION asknumber(cPrompt)
LOCAL nValue, bOld
DO WHILE .T.
   nValue := NIL
   bOld := ERRORBLOCK({|e| BREAK(e)})
   BEGIN SEQUENCE
      INPUT cPrompt TO nValue
   RECOVER
      nValue := NIL
   END
   ERRORBLOCK(bOld)
   IF VALTYPE(nValue) == "N" .AND. nValue >= 0
      EXIT
   ENDIF
   ? "Please type a number of 0 or more."
ENDDO
RETURN nValue
