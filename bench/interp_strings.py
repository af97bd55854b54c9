# Strings: build a comma-separated list by appending, then walk it field by field.
text = ""
for i in range(1, 200001):
    text += "%d," % i
count = 0
total = 0
for field in text.split(","):
    if field == "":
        continue
    total += int(field)
    count += 1
print("checksum %d %d" % (count, total))
