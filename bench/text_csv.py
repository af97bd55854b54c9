# Text processing: the sales file of bench/csv/generate.py (named by QLS_BENCH_CSV) read as
# CSV, the date and the price split apart, totals gathered in dictionaries, then a report of
# the sorted keys written to a file.
import csv
import os
import sys
import tempfile
import time


def main():
    path = os.environ.get("QLS_BENCH_CSV", "")
    if not os.path.isfile(path):
        sys.exit("text_csv: QLS_BENCH_CSV names no file (bench/csv/generate.py writes one)")
    report_path = os.path.join(tempfile.gettempdir(), "qls_bench_csv_report.txt")
    start = time.perf_counter()
    month_cents = {}
    month_sales = {}
    product_quantity = {}
    rows = 0
    cents_total = 0
    text_length = 0
    with open(path, newline="") as f:
        reader = csv.reader(f)
        next(reader)
        for field in reader:
            year, month, _ = field[1].split("-")
            whole, fraction = field[5].split(".")
            quantity = int(field[4])
            cents = quantity * (int(whole) * 100 + int(fraction))
            key = field[2] + "|" + year + "-" + month
            month_cents[key] = month_cents.get(key, 0) + cents
            month_sales[key] = month_sales.get(key, 0) + 1
            product_quantity[field[3]] = product_quantity.get(field[3], 0) + quantity
            rows += 1
            cents_total += cents
            text_length += len(field[6]) + len(field[7])
    report = ["region|month,sales,cents\n"]
    for key in sorted(month_cents):
        report.append("%s,%d,%d\n" % (key, month_sales[key], month_cents[key]))
    report.append("product,quantity\n")
    for product in sorted(product_quantity):
        report.append("%s,%d\n" % (product, product_quantity[product]))
    report.append("total,%d,%d\n" % (rows, cents_total))
    report = "".join(report)
    with open(report_path, "w", newline="") as f:
        f.write(report)
    os.remove(report_path)
    print("checksum %d %d %d %d" % (rows, cents_total, text_length, len(report)))
    print("ms %d" % ((time.perf_counter() - start) * 1000))


main()
