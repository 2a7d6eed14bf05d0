# The script loop of bench_pascal, in python3, for comparison:
#     python3 bench/pascal_loop.py
import time


def sq(x):
    return x * x % 7


def loop():
    t = 0
    s = ''
    for i in range(1, 1000001):
        t = t + sq(i) * 3 - i // 2
        s = s + str(i % 10)
        if len(s) >= 1000:
            s = ''
    return t


best = None
for _ in range(3):
    start = time.perf_counter()
    loop()
    took = time.perf_counter() - start
    best = took if best is None else min(best, took)
print(f"python3 loop of 1,000,000: {best * 1000:.0f} ms (best of 3)")
