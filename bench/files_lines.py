# Text file I/O line by line: about 140 MB written, then read back line by line; the checksum
# is the total line length plus the line count.
import os
import tempfile
import time
_start = time.perf_counter()

path = os.path.join(tempfile.gettempdir(), "qls_bench_lines.txt")
with open(path, "w", newline="\n") as f:
    for i in range(1, 2800001):
        f.write("line %d the quick brown fox jumps over the lazy dog\n" % i)
total = 0
lines = 0
with open(path, newline="\n") as f:
    for line in f:
        total += len(line.rstrip("\n"))
        lines += 1
os.remove(path)
print("checksum %d" % (total + lines))
print("ms %d" % ((time.perf_counter() - _start) * 1000))
