# Associative insert and lookup: text keys inserted in a scattered order, then looked up.
table = {}
for i in range(1, 40001):
    table["k%d" % ((i * 7919) % 40000)] = i
total = 0
for _ in range(4):
    for i in range(1, 40001):
        total += table["k%d" % (i - 1)]
print("checksum %d" % total)
