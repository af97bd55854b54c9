# Function calls: naive recursive Fibonacci (about 2,700,000 calls).
import time
_start = time.perf_counter()
def fib(n):
    if n < 2:
        return n
    return fib(n - 1) + fib(n - 2)
print("checksum %d" % fib(30))
print("ms %d" % ((time.perf_counter() - _start) * 1000))
