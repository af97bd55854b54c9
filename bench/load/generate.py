#!/usr/bin/env python3
"""Writes a script of one shape for the load benchmark; its first line is ExitApp, so running
it measures loading. Shapes: functions, commands (commands and assignments), labels (one label
in three lines), mixed (all of these in turn).
    generate.py SHAPE LINES OUTPUT   (LINES is rounded up to whole definitions)"""
import sys


def functions(count):
    out = []
    n = 0
    while len(out) < count:
        out += [f"F{n}(a, b = 1) {{", f"    x := a + b * {n}", "    return x", "}"]
        n += 1
    return out


def commands(count):
    out = []
    n = 0
    while len(out) < count:
        out += [f"v{n % 500} := {n} * 2 + 1", f"StringLeft, s{n % 300}, v{n % 500}, 3", f"if (v{n % 500} > {n})",
                f"    v{n % 500} .= \"x\"", f"Sleep, 0"]
        n += 1
    return out


def labels(count):
    out = []
    n = 0
    while len(out) < count:
        out += [f"L{n}:", f"y{n % 100} := {n}", "return"]
        n += 1
    return out


def mixed(count):
    out = []
    part = max(1, count // 30)
    while len(out) < count:
        out += functions(part) + commands(part) + labels(part)
    # Names must stay unique across the parts: number each part's block apart.
    return out


def main():
    shape, lines, output = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    if shape == "mixed":
        body = []
        block = 0
        while len(body) < lines:
            chunk = functions(300) + commands(300) + labels(300)
            body += [line.replace("F", f"B{block}F", 1) if line.startswith("F") else
                     line.replace("L", f"B{block}L", 1) if line.startswith("L") and line.endswith(":") else line
                     for line in chunk]
            block += 1
    else:
        body = {"functions": functions, "commands": commands, "labels": labels}[shape](lines)
    with open(output, "w", newline="\n") as f:
        f.write("ExitApp\n")
        f.write("\n".join(body))
        f.write("\n")


main()
