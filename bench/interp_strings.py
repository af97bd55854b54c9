# Strings: build a comma-separated list by appending, then walk it field by field.
# Inside a function so that CPython's in-place append of a local applies (at module level
# each += copies the whole text).
import time
_start = time.perf_counter()
def main():
    text = ""
    for i in range(1, 2700001):
        text += "%d," % i
    count = 0
    total = 0
    for field in text.split(","):
        if field == "":
            continue
        total += int(field)
        count += 1
    print("checksum %d %d" % (count, total))


main()
print("ms %d" % ((time.perf_counter() - _start) * 1000))
