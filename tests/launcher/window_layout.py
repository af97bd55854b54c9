"""The product launcher's window when nothing recorded exists: it shows the stale filelocation
in its edit box, the oldfilelocation list ends at the first blank slot, every control sits
where the layout arithmetic puts it (read from outside and computed here again from the
sizes the controls were given), and Cancel and the close button end the launcher."""

import math

from launcher_harness import GUI_CLASS, PRODUCT, WINDOW_TITLE, Harness, winpath

harness = Harness()
stale = harness.missing_path("stale")
later = harness.vorn_copy("after the blank slot")

# Fonts the launcher asks for: the first control's font size fixes the window's margins.
FIRST_FONT_POINTS = 11
MARGIN_X = int(1.25 * FIRST_FONT_POINTS)
MARGIN_Y = int(0.75 * FIRST_FONT_POINTS)
TEXT_WIDTH = 400
GAP_X = 5
ROW_GAP = 20
CAPTION_GAP = 5
CANCEL_RIGHT_GAP = 10
BOTTOM_GAP = 10


def read_layout():
    status, lines = harness.probe_lines("layout", GUI_CLASS, WINDOW_TITLE)
    if status != 0:
        return None
    layout = {"controls": []}
    for line in lines:
        words = line.split(" ", 1)
        if words[0] in ("window", "client"):
            layout[words[0]] = tuple(int(number) for number in words[1].split())
        elif words[0] == "control":
            geometry, text = words[1].split("|", 1)
            class_name, x, y, w, h = geometry.split()
            layout["controls"].append({"class": class_name, "x": int(x), "y": int(y), "w": int(w), "h": int(h),
                                       "text": text})
    return layout


def check_layout(row, layout):
    controls = layout["controls"]
    harness.expect(row, "controls (class, text)",
                   [("Static", "Vorn could not be found."),
                    ("Static", "Vorn could not be found. You can download Vorn again by clicking 'Download and Install' "
                               "below or enter its location on the computer yourself.\\n\\nFind Vorn:"),
                    ("Edit", stale), ("Button", "Browse. . ."), ("Button", "OK"),
                    ("Static", "Download and Install Vorn:"), ("Button", "Download and Install"), ("Button", "&Cancel")],
                   [(control["class"], control["text"]) for control in controls])
    if len(controls) != 8:
        return
    text1, text2, edit1, button1, button2, text3, button3, button4 = controls

    # Placed by the window's own rules before the launcher moves anything.
    harness.expect(row, "text1 at the margins", (MARGIN_X, MARGIN_Y), (text1["x"], text1["y"]))
    harness.expect(row, "text2 width", TEXT_WIDTH, text2["w"])
    harness.expect(row, "edit1 x", text2["x"], edit1["x"])

    # The launcher's arithmetic, in the order it does it; / gives a fraction, and a Move
    # option takes its integer part.
    middle_y = (edit1["y"] + (edit1["y"] + edit1["h"])) / 2 - button1["h"] / 2
    buttons_y = math.trunc(middle_y)
    edit_width = (text2["x"] + TEXT_WIDTH) - (edit1["x"] + GAP_X + button1["w"] + GAP_X + button2["w"])
    harness.expect(row, "edit1 stretched", edit_width, edit1["w"])
    browse_x = edit1["x"] + edit_width + GAP_X
    harness.expect(row, "Browse at", (browse_x, buttons_y), (button1["x"], button1["y"]))
    ok_x = browse_x + button1["w"] + GAP_X
    harness.expect(row, "OK at", (ok_x, buttons_y), (button2["x"], button2["y"]))
    harness.expect(row, "OK ends where text2 ends", text2["x"] + TEXT_WIDTH, button2["x"] + button2["w"])

    # Measured without a caption: a captionless window is all client area, as wide as its
    # right-most control plus the margin.
    measured_width = text2["x"] + TEXT_WIDTH + MARGIN_X
    text3_y = buttons_y + button1["h"] + ROW_GAP
    harness.expect(row, "text3 at", (text2["x"], text3_y), (text3["x"], text3["y"]))
    button3_x = math.trunc(measured_width / 2 - button3["w"] / 2)
    button3_y = text3_y + text3["h"] + CAPTION_GAP
    harness.expect(row, "Download and Install at", (button3_x, button3_y), (button3["x"], button3["y"]))

    default_height = button4["h"] - 5
    harness.expect(row, "Cancel width is 4 default heights", 4 * default_height, button4["w"])
    button4_y = button3_y + button3["h"] + ROW_GAP
    button4_x = measured_width - button4["w"] - CANCEL_RIGHT_GAP
    harness.expect(row, "Cancel at", (button4_x, button4_y), (button4["x"], button4["y"]))

    client_width, client_height = layout["client"][2], layout["client"][3]
    harness.expect(row, "client width (kept from the measuring show)", measured_width, client_width)
    harness.expect(row, "client height", button4_y + button4["h"] + BOTTOM_GAP, client_height)
    # Shown with its caption back: the window is taller than its client area by more than
    # the frame alone.
    window_width, window_height = layout["window"][2], layout["window"][3]
    frame = window_width - client_width
    harness.expect(row, "caption restored", True, frame > 0 and window_height - client_height > frame)
    # Nothing is cut off: every control lies inside the client area.
    for control in controls:
        inside = (control["x"] >= 0 and control["y"] >= 0 and control["x"] + control["w"] <= client_width
                  and control["y"] + control["h"] <= client_height)
        harness.expect(row, f"{control['text']!r} inside the window", True, inside)


def start_with(values):
    harness.reset_registry(values)
    launcher = harness.start_launcher(PRODUCT)
    shown = harness.wait_window()
    return launcher, shown


# A stale path: the window comes, with the path in its edit box; the close button ends it.
row = "stale filelocation"
launcher, shown = start_with({"filelocation": stale, "oldfilelocation1": harness.missing_path("older")})
harness.expect(row, "window shown", True, shown)
if shown:
    harness.expect(row, "edit box", stale, harness.edit_text())
    layout = read_layout()
    harness.expect(row, "layout read", True, layout is not None)
    if layout:
        check_layout(row, layout)
    harness.probe("close", GUI_CLASS, WINDOW_TITLE)
harness.expect(row, "exit code after the close button", 0, harness.wait_exit(launcher))

# The list of older paths ends at its first blank slot: a path after it is never looked at.
row = "blank slot ends the list"
launcher, shown = start_with({"filelocation": stale, "oldfilelocation1": "", "oldfilelocation2": winpath(later)})
harness.expect(row, "window shown", True, shown)
harness.expect(row, "later copy not started", [], harness.started(later))
harness.expect(row, "Cancel pressed", 0, harness.click("&Cancel"))
harness.expect(row, "exit code after Cancel", 0, harness.wait_exit(launcher))

# Nothing recorded at all: an empty edit box.
row = "no registry key"
launcher, shown = start_with({})
harness.expect(row, "window shown", True, shown)
harness.expect(row, "edit box", "", harness.edit_text())
harness.expect(row, "Cancel pressed", 0, harness.click("&Cancel"))
harness.expect(row, "exit code after Cancel", 0, harness.wait_exit(launcher))

harness.finish()
