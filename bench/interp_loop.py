# Interpreter loop: a while loop of integer arithmetic and compound assignments.
import time
_start = time.perf_counter()
total = 0
i = 0
while i < 54000000:
    i += 1
    total += (i * 7) // 13 - (i & 255)
print("checksum %d" % total)
print("ms %d" % ((time.perf_counter() - _start) * 1000))
