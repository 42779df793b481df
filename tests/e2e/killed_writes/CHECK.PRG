* Every record holds the key and memo its number gives, and both indexes
* find it by them: what a program killed while it writes must leave.
SET PROCEDURE TO LIB
USE T INDEX TK, TID
bad := 0
FOR n := 1 TO LASTREC()
   GOTO n
   rid := ID
   IF !(TRIM(K) == KEYOF(rid)) .OR. !(M == MEMOOF(rid))
      ? "record", n, "holds another's key or memo"
      bad := bad + 1
   ENDIF
   SET ORDER TO 1
   SEEK KEYOF(rid)
   IF RECNO() != n
      ? "key", KEYOF(rid), "seeks", RECNO(), "not", n
      bad := bad + 1
   ENDIF
   SET ORDER TO 2
   SEEK rid
   IF RECNO() != n
      ? "number", rid, "seeks", RECNO(), "not", n
      bad := bad + 1
   ENDIF
NEXT
FOR o := 1 TO 2
   SET ORDER TO o
   COUNT TO c
   IF c != LASTREC()
      ? "order", o, "has", c, "keys for", LASTREC(), "records"
      bad := bad + 1
   ENDIF
NEXT
? IIF(bad = 0, "whole", "broken"), LASTREC()
