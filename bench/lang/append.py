import sys

def grow(n):
    s = ""
    for i in range(n):
        s = s + "x"
    return s

print(len(grow(int(sys.argv[1]) if len(sys.argv) > 1 else 200000)))
