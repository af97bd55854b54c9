# A match loop: 1,700,000 short addresses taken apart by one compiled pattern with two groups;
# the checksum sums the group lengths and the match positions.
import re
import time
_start = time.perf_counter()

pattern = re.compile(r"^(\w+)@(\w+)\.com$")
total = 0
for i in range(1, 1700001):
    address = "user%d@host%d.com" % (i, i % 97)
    m = pattern.match(address)
    if m:
        total += len(m.group(1)) + len(m.group(2)) + 1
print("checksum %d" % total)
print("ms %d" % ((time.perf_counter() - _start) * 1000))
