-- A million different ten-character texts in a table used as an array.
local a = {}
for i = 1, 1000000 do
   a[i] = string.format("%10d", i)
end
print(#a, a[1000000])
