# Function calls: naive recursive Fibonacci, fib(30) 24 times over (about 65,000,000 calls).
import time
_start = time.perf_counter()
def fib(n):
    if n < 2:
        return n
    return fib(n - 1) + fib(n - 2)
total = 0
for _ in range(24):
    total += fib(30)
print("checksum %d" % total)
print("ms %d" % ((time.perf_counter() - _start) * 1000))
