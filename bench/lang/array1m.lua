-- A million numbers in a table used as an array.
local a = {}
for i = 1, 1000000 do
   a[i] = i * 0.5
end
print(#a, a[1000000])
