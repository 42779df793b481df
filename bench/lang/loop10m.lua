-- Ten million turns of a loop over local variables.
local n = 0
for i = 1, 10000000 do
   n = n + i * 2
end
print(string.format("%20.0f", n))
