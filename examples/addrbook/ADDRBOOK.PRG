* ADDRBOOK.PRG: an address book. The addresses are kept in ADDRESS.DBF
* (with an index by name, ADDRNAME.NTX); a menu leads to an entry form, a
* browser of the table, a search by name and a printed list.
*
* Run it with:  velkan --run ADDRBOOK
SET DELETED ON
SET SCOREBOARD OFF
SET MESSAGE TO 23 CENTER
IF !FILE("ADDRESS.DBF")
   DBCREATE("ADDRESS", {{"NAME", "C", 25, 0}, {"STREET", "C", 30, 0}, ;
                        {"CITY", "C", 20, 0}, {"PHONE", "C", 15, 0}, ;
                        {"BIRTHDAY", "D", 8, 0}})
ENDIF
USE ADDRESS
IF !FILE("ADDRNAME.NTX")
   INDEX ON UPPER(NAME) TO ADDRNAME
ENDIF
SET INDEX TO ADDRNAME

DO WHILE .T.
   CLEAR
   @ 0, 0 TO 2, 79 DOUBLE
   @ 1, 2 SAY "ADDRESS BOOK"
   COUNT TO nCount
   @ 1, 60 SAY STR(nCount, 5) + IIF(nCount == 1, " address", " addresses")
   @ 4, 4 PROMPT "Add an address       " MESSAGE "Type a new address into the form"
   @ 5, 4 PROMPT "Browse the addresses " MESSAGE "Arrows move, Enter changes, Del deletes, Esc goes back"
   @ 6, 4 PROMPT "Find by name         " MESSAGE "Type the first letters of a name"
   @ 7, 4 PROMPT "Print to ADDRESS.TXT " MESSAGE "Write every address to the file ADDRESS.TXT"
   @ 8, 4 PROMPT "Quit                 " MESSAGE "Leave the address book"
   nChoice := 1
   MENU TO nChoice
   DO CASE
   CASE nChoice == 1
      EditForm(.T.)
   CASE nChoice == 2
      GO TOP
      @ 3, 0 CLEAR
      DBEDIT(3, 0, 22, 79, {"NAME", "CITY", "PHONE", "BIRTHDAY"}, "BrowseKey")
   CASE nChoice == 3
      FindName()
   CASE nChoice == 4
      PrintAll()
      ALERT("The addresses are in ADDRESS.TXT")
   OTHERWISE
      EXIT
   ENDCASE
ENDDO
PACK
CLOSE ALL
RETURN

* The form of one address: a new one (lNew) or the current record.
FUNCTION EditForm(lNew)
   PRIVATE cName, cStreet, cCity, cPhone, dBirth
   cName := IIF(lNew, SPACE(25), NAME)
   cStreet := IIF(lNew, SPACE(30), STREET)
   cCity := IIF(lNew, SPACE(20), CITY)
   cPhone := IIF(lNew, SPACE(15), PHONE)
   dBirth := IIF(lNew, CTOD(""), BIRTHDAY)
   @ 10, 2 CLEAR TO 18, 77
   @ 10, 2 TO 17, 60
   @ 10, 4 SAY IIF(lNew, " New address ", " Change the address ")
   @ 11, 4 SAY "Name:    " GET cName VALID !EMPTY(cName)
   @ 12, 4 SAY "Street:  " GET cStreet
   @ 13, 4 SAY "City:    " GET cCity PICTURE "@!"
   @ 14, 4 SAY "Phone:   " GET cPhone PICTURE "9999 99 999"
   @ 15, 4 SAY "Birthday:" GET dBirth
   READ
   IF LASTKEY() == 27
      RETURN .F.
   ENDIF
   IF lNew
      APPEND BLANK
   ENDIF
   REPLACE NAME WITH cName, STREET WITH cStreet, CITY WITH cCity
   REPLACE PHONE WITH cPhone, BIRTHDAY WITH dBirth
   RETURN .T.

* The browser's keys: Enter changes the address, Del deletes it.
FUNCTION BrowseKey(nMode, nColumn)
   LOCAL nKey := LASTKEY(), cScreen
   IF nMode != 4
      RETURN 1
   ENDIF
   DO CASE
   CASE nKey == 27
      RETURN 0
   CASE nKey == 13
      cScreen := SAVESCREEN(0, 0, 24, 79)
      EditForm(.F.)
      RESTSCREEN(0, 0, 24, 79, cScreen)
      RETURN 2
   CASE nKey == 7
      IF ALERT("Delete " + TRIM(NAME) + "?", {"Yes", "No"}) == 1
         DELETE
         SKIP
         IF EOF()
            GO TOP
         ENDIF
      ENDIF
      RETURN 2
   ENDCASE
   RETURN 1

PROCEDURE FindName
   PRIVATE cFind := SPACE(25)
   @ 10, 4 SAY "Name begins with:" GET cFind PICTURE "@!"
   READ
   IF LASTKEY() == 27 .OR. EMPTY(cFind)
      RETURN
   ENDIF
   SEEK TRIM(cFind)
   IF FOUND()
      EditForm(.F.)
   ELSE
      ALERT("No name begins with " + TRIM(cFind))
   ENDIF
   RETURN

* Every address, by name, to ADDRESS.TXT.
PROCEDURE PrintAll
   SET PRINTER TO ADDRESS.TXT
   SET CONSOLE OFF
   SET PRINT ON
   ? "ADDRESS BOOK"
   ?
   GO TOP
   DO WHILE !EOF()
      ? TRIM(NAME) + ", " + TRIM(PHONE)
      ? "   " + TRIM(STREET) + ", " + TRIM(CITY)
      IF !EMPTY(BIRTHDAY)
         ?? "   born " + DTOC(BIRTHDAY)
      ENDIF
      SKIP
   ENDDO
   ?
   SET PRINT OFF
   SET CONSOLE ON
   SET PRINTER TO
   RETURN
