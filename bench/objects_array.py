# Array fill and sum: integer keys appended in order, then read back by index; 13 rounds,
# each with a new array of 1,500,000 items.
import time
_start = time.perf_counter()
total = 0
for _ in range(13):
    items = []
    for i in range(1, 1500001):
        items.append(i * 3)
    for _ in range(3):
        for i in range(1500000):
            total += items[i]
print("checksum %d" % total)
print("ms %d" % ((time.perf_counter() - _start) * 1000))
