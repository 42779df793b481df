# Module-level names: looked up by name in a dictionary, as PRIVATEs are.
n = 0
for i in range(1, 1000001):
    n = n + i * 2
print(n)
