# Interpreter loop: a while loop of integer arithmetic and compound assignments.
total = 0
i = 0
while i < 1000000:
    i += 1
    total += (i * 7) // 13 - (i & 255)
print("checksum %d" % total)
