# A regular-expression replace over a multi-megabyte text: every number wrapped in angle
# brackets through a group reference; the checksum is the new length plus the count.
import re
import time
_start = time.perf_counter()

text = "".join("item %d costs %d dollars; " % (i, i * 7 % 1000) for i in range(1, 950001))
result, count = re.subn(r"(\d+)", r"<\1>", text)
print("checksum %d" % (len(result) + count))
print("ms %d" % ((time.perf_counter() - _start) * 1000))
