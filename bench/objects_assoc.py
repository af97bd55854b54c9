# Associative insert and lookup: text keys inserted in a scattered order, then looked up.
import time
_start = time.perf_counter()
table = {}
for i in range(1, 500001):
    table["k%d" % ((i * 7919) % 500000)] = i
total = 0
for _ in range(4):
    for i in range(1, 500001):
        total += table["k%d" % (i - 1)]
print("checksum %d" % total)
print("ms %d" % ((time.perf_counter() - _start) * 1000))
