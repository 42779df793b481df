* A table of 40 records with memos of up to three blocks, two indexes, and
* every third record marked deleted.
SET PROCEDURE TO LIB
DBCREATE("T", {{"ID", "N", 4, 0}, {"K", "C", 6, 0}, {"M", "M", 10, 0}})
USE T
FOR i := 1 TO 40
   APPEND BLANK
   REPLACE ID WITH i, K WITH KEYOF(i), M WITH MEMOOF(i)
NEXT
INDEX ON K TO TK
INDEX ON ID TO TID
SET INDEX TO TK, TID
GO TOP
DO WHILE !EOF()
   IF ID % 3 = 0
      DELETE
   ENDIF
   SKIP
ENDDO
GO 7
REPLACE M WITH MEMOOF(7)
CLOSE ALL
