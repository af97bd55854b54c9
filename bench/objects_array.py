# Array fill and sum: integer keys appended in order, then read back by index.
items = []
for i in range(1, 300001):
    items.append(i * 3)
total = 0
for _ in range(3):
    for i in range(300000):
        total += items[i]
print("checksum %d" % total)
