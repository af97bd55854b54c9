"""The product launcher's start-up lookup: a recorded path that exists is started (quoted) and
the launcher exits at once without showing its window; filelocation comes first, then
oldfilelocation1, 2, ... past the ones that are missing on disk, and the list ends at the first
blank slot."""

from launcher_harness import GUI_CLASS, PRODUCT, WINDOW_TITLE, Harness, winpath

harness = Harness()
first = harness.vorn_copy("first folder")
second = harness.vorn_copy("second folder")
third = harness.vorn_copy("third")
missing = harness.missing_path("a")
missing_b = harness.missing_path("b")

# Rows: what the row stands for, the registry values, the copy that must start.
rows = [
    ("filelocation exists", {"filelocation": winpath(first), "oldfilelocation1": winpath(second)}, first),
    ("filelocation blank, oldfilelocation1 exists", {"filelocation": "", "oldfilelocation1": winpath(second)}, second),
    ("filelocation missing, oldfilelocation1 exists", {"filelocation": missing, "oldfilelocation1": winpath(second)}, second),
    ("past two missing slots", {"filelocation": missing, "oldfilelocation1": missing_b, "oldfilelocation2": missing,
                                "oldfilelocation3": winpath(third)}, third),
]

for row, values, expected in rows:
    harness.reset_registry(values)
    for copy in (first, second, third):
        record = copy.with_name("Vorn.exe.started")
        record.unlink(missing_ok=True)
    stop_file = harness.work / "launcher-ended"
    stop_file.unlink(missing_ok=True)
    watch = harness.start_probe("watch", GUI_CLASS, WINDOW_TITLE, winpath(stop_file), 30000)
    launcher = harness.start_launcher(PRODUCT)
    status = harness.wait_exit(launcher, 20)
    stop_file.touch()
    window = watch.communicate(timeout=60)[0].decode().strip()
    harness.expect(row, "exit code", 0, status)
    harness.expect(row, "window", "none", window)
    lines = harness.wait_started(expected)
    harness.expect(row, "started copy", 1, len(lines))
    if lines:
        path, command_line = lines[0].split("|", 1)
        harness.expect(row, "started path", winpath(expected).lower(), path.lower())
        # Run was given the path in quotes, so a folder with a space in its name is one word.
        harness.expect(row, "command line quotes the path", True, command_line.startswith('"'))
    for copy in (first, second, third):
        if copy != expected:
            harness.expect(row, f"{copy.parent.name} not started", [], harness.started(copy))

harness.finish()
