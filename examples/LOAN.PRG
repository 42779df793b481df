* LOAN.PRG: the monthly payment of a loan, and its first months.
* Run it: velkan --run examples/LOAN.PRG
LOCAL nAmount, nRate, nYears, nPay, nBalance, nInterest, i

INPUT "Amount borrowed: " TO nAmount
INPUT "Yearly interest rate (%): " TO nRate
INPUT "Years: " TO nYears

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
