def main():
    a = [None] * 1000000
    for i in range(1000000):
        a[i] = (i + 1) * 0.5
    print(len(a), a[-1])
main()
