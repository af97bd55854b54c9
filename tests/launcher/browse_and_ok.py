"""The product launcher's Browse and OK buttons: Browse fills the edit box from a driven
open-file dialog; OK tells a blank path and a missing one apart, records an existing path with
the shifting rule (the same path twice included) and starts it on Yes."""

from launcher_harness import PRODUCT, Harness, winpath

harness = Harness()
picked = harness.vorn_copy("picked with Browse")
typed = harness.vorn_copy("typed")
stale_a = harness.missing_path("a")
stale_b = harness.missing_path("b")
typed_path = harness.work.joinpath("typed", "Vorn.exe")
RUN_QUESTION = "Do you want to run '{}' now?"


def press_ok(row, answer):
    """Presses OK and answers its message; returns the message."""
    harness.expect(row, "OK pressed", 0, harness.click("OK"))
    message = harness.dialog("Vorn", answer)
    harness.expect(row, "a message came", True, message is not None)
    return message


# --- First run: nothing recorded ---
harness.reset_registry({})
launcher = harness.start_launcher(PRODUCT)
harness.expect("start", "window shown", True, harness.wait_window())

row = "blank path"
harness.expect(row, "message", "You did not enter a file location.", press_ok(row, "OK"))

row = "missing path"
missing = harness.missing_path("typed")
harness.set_edit(missing)
harness.expect(row, "message", f"{missing} does not exist.", press_ok(row, "OK"))
harness.expect(row, "nothing recorded", {}, harness.registry())

row = "Browse"
harness.expect(row, "Browse pressed", 0, harness.click("Browse. . ."))
picked_path = winpath(picked)
message = harness.dialog("Select Vorn.exe", "Open", picked_path)
harness.expect(row, "open-file dialog came", True, message is not None)
edit = harness.edit_text() or ""
harness.expect(row, "edit box holds the chosen file", picked_path.lower(), edit.lower())

row = "OK with an empty registry"
harness.expect(row, "message", RUN_QUESTION.format(edit), press_ok(row, "No"))
harness.expect(row, "registry", {"filelocation": edit}, harness.registry())
harness.expect(row, "not started on No", [], harness.started(picked))
harness.expect(row, "still running after No", None, harness.wait_exit(launcher, 0.5))
harness.click("&Cancel")
harness.expect(row, "exit code after Cancel", 0, harness.wait_exit(launcher))

# --- Second run: two stale paths recorded ---
harness.reset_registry({"filelocation": stale_a, "oldfilelocation1": stale_b})
launcher = harness.start_launcher(PRODUCT)
harness.expect("second start", "window shown", True, harness.wait_window())
typed_windows = winpath(typed_path)
harness.set_edit(typed_windows)

# Rows: what the row stands for, the registry after pressing OK and answering No.
rows = [
    ("shifts every slot down", {"filelocation": typed_windows, "oldfilelocation1": stale_a, "oldfilelocation2": stale_b}),
    # filelocation itself is not compared: the same path lands in oldfilelocation1 too, and
    # the shifting goes on until it meets a blank slot.
    ("same path again", {"filelocation": typed_windows, "oldfilelocation1": typed_windows, "oldfilelocation2": stale_a,
                         "oldfilelocation3": stale_b}),
    # oldfilelocation1 already held the value shifted into it: the shifting stops there.
    ("same path a third time", {"filelocation": typed_windows, "oldfilelocation1": typed_windows,
                                "oldfilelocation2": stale_a, "oldfilelocation3": stale_b}),
]
for row, expected in rows:
    harness.expect(row, "message", RUN_QUESTION.format(typed_windows), press_ok(row, "No"))
    harness.expect(row, "registry", expected, harness.registry())

row = "Yes runs it"
picked_windows = winpath(picked)
harness.set_edit(picked_windows)
harness.expect(row, "message", RUN_QUESTION.format(picked_windows), press_ok(row, "Yes"))
harness.expect(row, "exit code", 0, harness.wait_exit(launcher))
lines = harness.wait_started(picked)
harness.expect(row, "started once", 1, len(lines))
if lines:
    harness.expect(row, "started path", picked_windows.lower(), lines[0].split("|", 1)[0].lower())
# The stop rule again: oldfilelocation1 held the path shifted into it, so the rest stays.
harness.expect(row, "registry", {"filelocation": picked_windows, "oldfilelocation1": typed_windows,
                                 "oldfilelocation2": stale_a, "oldfilelocation3": stale_b}, harness.registry())
harness.expect(row, "typed copy never started", [], harness.started(typed))

harness.finish()
