# Method calls: a method found through the class, with a field read and written each time.
import time
_start = time.perf_counter()
class Counter:
    def __init__(self):
        self.value = 0

    def add(self, amount):
        self.value += amount
        return self.value

counter = Counter()
total = 0
for i in range(1, 25200001):
    total += counter.add(i % 7)
print("checksum %d" % total)
print("ms %d" % ((time.perf_counter() - _start) * 1000))
