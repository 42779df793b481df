* The key and the memo text that belong to a record's number.
FUNCTION KEYOF(id)
RETURN "K" + STR(id, 4)

FUNCTION MEMOOF(id)
RETURN "memo " + STR(id, 4) + " " + REPLICATE(CHR(65 + id % 26), (id * 37) % 1300)
