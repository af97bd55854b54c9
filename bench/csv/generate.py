#!/usr/bin/env python3
"""Writes the sales file of the text_csv benchmark: a header line, then one sale per line until
the file holds at least SIZE bytes (default 30,000,000). The rows come from a fixed linear
congruential generator, so every run writes the same bytes. A customer name with a comma and a
note with doubled quotes appear often enough that a parser which ignores quoting gets another
checksum.
    generate.py OUTPUT [SIZE]"""
import sys

REGIONS = ["NORTH", "SOUTH", "EAST", "WEST", "CENTRAL", "COAST", "MOUNTAIN", "ISLANDS"]
SURNAMES = ["Smith", "Jones", "Garcia", "Miller", "Davis", "Lopez", "Wilson", "Moore", "Clark",
            "Lewis", "Walker", "Young", "Allen", "King", "Wright", "Scott", "Green", "Baker"]
GIVEN = ["Anna", "Ben", "Chloe", "Dan", "Eva", "Finn", "Grace", "Hugo", "Ida", "Jack", "Kim",
         "Leo", "Mia", "Noah", "Olga", "Paul"]
NOTES = ["", "", "", "rush order", "gift, wrapped", 'said "call first"', "returned once",
         'box "B", shelf 4', ""]


def main():
    output = sys.argv[1]
    size = int(sys.argv[2]) if len(sys.argv) > 2 else 30_000_000
    state = 12345

    def next_value(limit):
        nonlocal state
        state = (state * 1103515245 + 12345) % 2147483648
        return (state >> 8) % limit

    def quoted(text):
        if "," in text or '"' in text:
            return '"' + text.replace('"', '""') + '"'
        return text

    written = 0
    row = 0
    with open(output, "w", newline="\n", encoding="ascii") as f:
        header = "id,date,region,product,quantity,unit_price,customer,note\n"
        f.write(header)
        written += len(header)
        while written < size:
            row += 1
            date = "2026-%02d-%02d" % (next_value(12) + 1, next_value(28) + 1)
            region = REGIONS[next_value(len(REGIONS))]
            product = "P%04d" % (next_value(500) + 1)
            quantity = next_value(20) + 1
            price = "%d.%02d" % (next_value(200) + 1, next_value(100))
            surname, given = SURNAMES[next_value(len(SURNAMES))], GIVEN[next_value(len(GIVEN))]
            customer = surname + ", " + given if next_value(3) == 0 else given + " " + surname
            note = NOTES[next_value(len(NOTES))]
            line = "%d,%s,%s,%s,%d,%s,%s,%s\n" % (row, date, region, product, quantity, price,
                                                   quoted(customer), quoted(note))
            f.write(line)
            written += len(line)


main()
