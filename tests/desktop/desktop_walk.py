"""TELVARO on a real desktop: the program runs on an X display with a window
manager, is driven by real X input (xdotool) and is read back as a screen
reader reads it (AT-SPI). scripts/test-desktop.sh sets up the display, the
window manager and the session and accessibility buses, then runs this.

    desktop_walk.py PROGRAM SCENARIO

PROGRAM is the telvaro executable to start. SCENARIO is "bundled" (the
program beside its bundled database), "no-database" (a copy of the program
with no database anywhere) or "dark" (the program under a dark qt6ct palette
and --high-contrast: its screens keep the design's colours, in shades that
read; TELVARO_DESKTOP_SHOT names a PNG file for the screenshots, one per
screen measured; on the database in the user's data directory, of 100,000
universities as scripts/test-desktop.sh makes it, the report's lines at
full width and a name typed without an ending under the PDF type).

When TELVARO_ORCA_LOG names the debug file of a running Orca, what Orca
speaks is checked too: every "SPEECH OUTPUT:" line of it is what it says.
Every wait polls a state with a deadline; there are no fixed sleeps beyond
the short pause that shows an event did not come.
"""

import ctypes
import os
import re
import subprocess
import sys
import tempfile
import time
import zlib

import pyatspi

TIMEOUT = 15.0  # seconds for anything the program should do at once
POLL = 0.05
QUIET = 0.4  # how long "nothing happens" is watched for


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_for(what, probe, timeout=TIMEOUT):
    """Polls probe() until it returns something true; returns that."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            result = probe()
        except Exception:  # an object that went away while being read
            result = None
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(POLL)


# ---- what the screen reader says ---------------------------------------------


class Speech:
    """What Orca speaks, read from its debug file from a mark on."""

    LINE = re.compile(r"SPEECH OUTPUT: '(.*)'")

    def __init__(self, path):
        self.path = path
        self.offset = 0

    def mark(self):
        self.offset = os.path.getsize(self.path)

    def since(self):
        with open(self.path, "rb") as log:
            log.seek(self.offset)
            text = log.read().decode("utf-8", "replace")
        return [m.group(1) for m in self.LINE.finditer(text)]

    def wait_for(self, what, *fragments, timeout=3 * TIMEOUT):  # it lags under load
        """Waits until what Orca has said since the mark holds every fragment
        (it may say them one utterance after another); returns all of it."""
        def said():
            text = " ".join(self.since())
            return text if all(fragment in text for fragment in fragments) else None
        try:
            return wait_for("Orca to say " + what, said, timeout)
        except Failure:
            raise Failure("Orca did not say %s %r; it said %r"
                          % (what, fragments, self.since()[-12:]))


def orca_speech():
    path = os.environ.get("TELVARO_ORCA_LOG")
    return Speech(path) if path else None


# ---- real X input ---------------------------------------------------------


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True)


def key(name):
    xdotool("key", "--clearmodifiers", name)


def type_text(text):
    xdotool("type", "--delay", "5", text)


def centre(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x + box.width // 2, box.y + box.height // 2


def pointer():
    shell = subprocess.run(["xdotool", "getmouselocation", "--shell"], capture_output=True,
                           text=True, check=True).stdout
    place = dict(line.split("=", 1) for line in shell.split())
    return int(place["X"]), int(place["Y"])


def click(node):
    x, y = centre(node)
    # "mousemove --sync" waits for a move, which never comes when the
    # pointer is there already.
    if pointer() == (x, y):
        xdotool("click", "1")
    else:
        xdotool("mousemove", "--sync", str(x), str(y), "click", "1")


# ---- what the screen shows ---------------------------------------------------


class _XImage(ctypes.Structure):
    _fields_ = [
        ("width", ctypes.c_int),
        ("height", ctypes.c_int),
        ("xoffset", ctypes.c_int),
        ("format", ctypes.c_int),
        ("data", ctypes.POINTER(ctypes.c_ubyte)),
        ("byte_order", ctypes.c_int),
        ("bitmap_unit", ctypes.c_int),
        ("bitmap_bit_order", ctypes.c_int),
        ("bitmap_pad", ctypes.c_int),
        ("depth", ctypes.c_int),
        ("bytes_per_line", ctypes.c_int),
        ("bits_per_pixel", ctypes.c_int),
    ]


def screen_pixels(x, y, width, height):
    """The screen's pixels in that rectangle as rows of (r, g, b), read off
    the X server (24-bit depth, 32 bits a pixel, as Xvfb here has it)."""
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XGetImage.restype = ctypes.POINTER(_XImage)
    xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                               ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = xlib.XOpenDisplay(None)
    image = xlib.XGetImage(display, xlib.XDefaultRootWindow(display), x, y, width, height,
                           0xFFFFFFFF, 2)  # ZPixmap
    check(bool(image) and image.contents.bits_per_pixel == 32, "the screen could not be read")
    line = image.contents.bytes_per_line
    raw = ctypes.string_at(image.contents.data, line * height)
    xlib.XCloseDisplay(display)
    return [[(raw[r * line + c * 4 + 2], raw[r * line + c * 4 + 1], raw[r * line + c * 4])
             for c in range(width)] for r in range(height)]


def write_png(path, rows):
    """Rows of (r, g, b) as a PNG file."""
    def chunk(kind, data):
        body = kind + data
        return len(data).to_bytes(4, "big") + body + zlib.crc32(body).to_bytes(4, "big")
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in rows)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", width.to_bytes(4, "big") + height.to_bytes(4, "big")
                        + bytes([8, 2, 0, 0, 0])))
        out.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        out.write(chunk(b"IEND", b""))


def extents(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


# ---- the screen reader's view -----------------------------------------------


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        child = desktop.getChildAtIndex(index)
        if child is not None and child.name == "telvaro":
            return child
    return None


def has_state(node, state):
    return node.getState().contains(state)


def showing(node):
    return has_state(node, pyatspi.STATE_SHOWING)


def walk(node):
    yield node
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            yield from walk(child)


def window(name):
    """The shown top-level window of that name, or None."""
    app = application()
    if app is None:
        return None
    for index in range(app.childCount):
        child = app.getChildAtIndex(index)
        if child is not None and child.name == name and showing(child):
            return child
    return None


def wait_window(name):
    return wait_for("the window " + repr(name), lambda: window(name))


def find(root, role, name=None, nth=0):
    """The nth node of that role (and name) in the tree, looked for only as
    far as needed: a grid's cells are many."""
    for node in walk(root):
        if node.getRoleName() == role and (name is None or node.name == name):
            if nth == 0:
                return node
            nth -= 1
    return None


def need(root, role, name=None, nth=0):
    node = wait_for(f"{role} {name!r} in {root.name!r}", lambda: find(root, role, name, nth))
    return node


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def wait_active(name):
    """The window, once it has the keyboard; asks the window manager once."""
    shown = wait_window(name)

    def active():
        return has_state(shown, pyatspi.STATE_ACTIVE) and shown

    try:
        return wait_for(name + " to be active", active, 3)
    except Failure:
        print("desktop: asking the window manager to activate " + name, file=sys.stderr)
        xdotool("search", "--name", "^" + name + "$", "windowactivate", "--sync")
        return wait_for(name + " to be active", active)


def tab_to(node, limit=25):
    """Presses Tab until the control has the focus: keyboard moves only."""
    for _ in range(limit):
        if has_state(node, pyatspi.STATE_FOCUSED):
            return
        key("Tab")
        try:
            wait_for("the focus to move", lambda: has_state(node, pyatspi.STATE_FOCUSED), 0.3)
            return
        except Failure:
            pass
    raise Failure(f"Tab never reached {node.name!r}")


def error_box():
    return window("Error")


def close_error_box():
    """Reads the open Error box, closes it with its OK button, returns its text."""
    box = wait_window("Error")
    prompt = " ".join(
        node.name for node in walk(box) if node.getRoleName() == "label" and node.name
    )
    click(need(box, "push button", "OK"))
    wait_for("the Error box to close", lambda: error_box() is None)
    return prompt


def no_error_box_now():
    deadline = time.monotonic() + QUIET
    while time.monotonic() < deadline:
        if error_box() is not None:
            raise Failure("an Error box opened: " + close_error_box())
        time.sleep(POLL)


# ---- the wizard -------------------------------------------------------------


def fill(screen, entries):
    """Types into the text boxes named so, reaching each by Tab."""
    for name, value in entries:
        box = need(screen, "text", name)
        tab_to(box)
        key("ctrl+a")
        type_text(value)
        wait_for(f"{name!r} to read {value!r}", lambda: text_of(box) == value)


def choose(screen, name, nth, letter):
    """Selects in a drop-down list by typing its item's first letter."""
    combo = need(screen, "combo box", name, nth)
    tab_to(combo)
    key(letter)


def press(screen, caption):
    """The button pressed with Enter, as a keyboard user would."""
    button = need(screen, "push button", caption)
    tab_to(button)
    key("Return")


def agree_on_the_welcome_screen():
    welcome = wait_active("Form1")
    names = [node.name for node in walk(welcome)]
    check("Grad School Chance Estimator" in names, "the long name is not one label: %r" % names)
    for fragment in ("rad", "chool", "hance", "stimator"):
        check(fragment not in names, "a screen reader reads the fragment " + repr(fragment))
    press(welcome, "Yes, I agree")  # Enter on the focused button
    wait_window("Step 1 of 4")


def answer_by_arrow_and_hear_it(step1, speech):
    """Down on the focused list chooses "Yes": the list reads it as its
    text, and Orca says it when chosen and when the focus comes back."""
    combo = need(step1, "combo box", "Have you taken the GRE?")
    tab_to(combo)
    if speech:
        speech.mark()
    key("Down")
    wait_for("the list's text to read the answer", lambda: text_of(combo) == "Yes")
    if speech:
        said = speech.wait_for("the chosen answer", "Yes")
        print("desktop: Orca, Down on the list: %r" % said)
        key("Tab")
        wait_for("the focus to leave the list", lambda: not has_state(combo, pyatspi.STATE_FOCUSED))
        speech.mark()
        key("shift+Tab")
        wait_for("the focus to come back", lambda: has_state(combo, pyatspi.STATE_FOCUSED))
        said = speech.wait_for("the answered list's answer as the focus comes back", "Yes")
        print("desktop: Orca, the focus back on the answered list: %r" % said)


def walk_the_questions(speech=None, by_arrow=False):
    step1 = wait_active("Step 1 of 4")
    if by_arrow:
        answer_by_arrow_and_hear_it(step1, speech)
    else:
        choose(step1, "Have you taken the GRE?", 0, "y")
    # Answered, the list still reads as its question, labelled by its label.
    gre = wait_for("the answered list to keep its question",
                   lambda: find(step1, "combo box", "Have you taken the GRE?"))
    labels = [target.name for relation in gre.getRelationSet()
              if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
              for target in (relation.getTarget(i) for i in range(relation.getNTargets()))]
    check("Have you taken the GRE?" in labels, "the list is labelled by %r" % labels)
    fill(
        step1,
        [
            ("The highest average percentage in your class", "90"),
            ("The highest average percentage in your university", "96"),
            ("Class Rank", "5"),
            ("out of students", "60"),
            ("Your average percentage till now", "72"),
        ],
    )
    press(step1, "Next >>")

    step2 = wait_active("Step 2 of 4")
    fill(
        step2,
        [
            ("Verbal score", "560"),
            ("Quantitative score", "720"),
            ("Analytical score", "680"),
            ("Verbal percentile", "75"),
            ("Quantitative percentile", "82"),
            ("Analytical percentile", "79"),
        ],
    )
    press(step2, "Next >>")

    step3 = wait_active("Step 3 of 4")
    press(step3, "Next >>")

    step4 = wait_active("Step 4 of 4")
    lists = [node for node in walk(step4) if node.getRoleName() == "combo box"]
    check(len(lists) == 8, "Step 4 has %d lists" % len(lists))
    for combo in lists[2:]:  # the six Yes/No questions; the project lists stay empty
        tab_to(combo)
        key("n")
    press(step4, "Next >>")
    return wait_window("Your Admission Results !!")


def option(results, caption):
    return need(results, "radio button", caption)


def checked(node):
    return has_state(node, pyatspi.STATE_CHECKED)


def selected_and_focused(node):
    return checked(node) and has_state(node, pyatspi.STATE_FOCUSED)


# ---- the scenarios ------------------------------------------------------------


def window_properties(name):
    """What the window manager reads off the X window of that title."""
    found = subprocess.run(
        ["xdotool", "search", "--name", "^" + name + "$"], capture_output=True, text=True
    ).stdout.split()
    check(len(found) >= 1, "no X window is titled " + repr(name))
    return subprocess.run(
        ["xprop", "-id", found[0], "WM_CLASS", "_NET_WM_ICON"],
        capture_output=True,
        text=True,
    ).stdout


def timed(step, *arguments):
    started = time.monotonic()
    result = step(*arguments)
    print("desktop:   %s %.1f s" % (step.__name__, time.monotonic() - started))
    return result


def scenario_bundled():
    wait_window("Form1")
    no_error_box_now()
    # The class by which the desktop entry's StartupWMClass finds the
    # program's windows, and the installed icon on them.
    properties = window_properties("Form1")
    check('WM_CLASS(STRING) = "telvaro", "telvaro"' in properties, "WM_CLASS is not telvaro")
    # (openbox puts a 48-pixel icon of its own on a window that has none; the
    # program sets its own once the first window is up)
    wait_for(
        "the installed icon on the window",
        lambda: "Icon (128 x 128)" in window_properties("Form1"),
    )
    agree_on_the_welcome_screen()
    speech = orca_speech()
    results = timed(walk_the_questions, speech, True)
    no_error_box_now()
    wait_active("Your Admission Results !!")
    if speech:
        timed(hear_a_figure, results, speech)
    # Before the typing in the save dialog, which Orca echoes key by key.
    timed(status_line_after_a_box_click, results, speech)

    grid = need(results, "table")
    height = grid.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).height
    check(height > 400, "the maximized results window's grid is %d pixels high" % height)
    note = need(
        results,
        "label",
        "The universities and figures are a fictional sample; see the README to use your own.",
    )
    check(showing(note), "the fictional-sample line is not shown")

    timed(tab_stops_at_the_selected_option, results)
    # Into the option group at "Mid range", then the side arrows.
    mid, safety = option(results, "Mid range"), option(results, "Safety Schools")
    tab_to(mid)
    key("Left")
    wait_for("Left to select Safety Schools", lambda: selected_and_focused(safety))
    key("Right")
    wait_for("Right to select Mid range again", lambda: selected_and_focused(mid))
    no_error_box_now()

    timed(read_the_figures, results)
    timed(press_drag_and_release, results)
    timed(save_the_list, results)
    timed(click_a_chart_point, results)
    timed(the_chart_by_keyboard, results, speech)


def figure(results, caption):
    """The value label that reads as the caption and a value: its value."""
    pattern = re.compile(re.escape(caption) + r" (-?[0-9.]+)( %)?$")
    label = wait_for(caption + " with its value", lambda: next(
        (node for node in walk(results)
         if node.getRoleName() == "label" and pattern.match(node.name or "")), None))
    value = pattern.match(label.name).group(1)
    check(text_of(label).strip().startswith(value), "its text reads %r" % text_of(label))
    return value


def read_the_figures(results):
    check(figure(results, "Your Analytical") == "680", "Your Analytical is not 680")
    check(figure(results, "Your Quantitative") == "720", "Your Quantitative is not 720")
    for caption in ("Effective Analytical", "Effective Quantitative", "Your overall score:",
                    "Your acceptance level", "No of Universities:"):
        figure(results, caption)


def press_drag_and_release(results):
    """Pressed on an option and released off it: the option is selected and
    the figures are its own, as a plain click on it shows them."""
    mid, long_shot = option(results, "Mid range"), option(results, "Long Shot")
    click(mid)
    wait_for("Mid range selected", lambda: checked(mid))
    mid_limit = figure(results, "Effective Quantitative")
    x, y = centre(long_shot)
    xdotool("mousemove", "--sync", str(x), str(y), "mousedown", "1")
    xdotool("mousemove", "--sync", str(x - 400), str(y + 300), "mouseup", "1")
    wait_for("Long Shot selected after the drag", lambda: checked(long_shot))
    check(not checked(mid), "Mid range is still selected")
    dragged = wait_for("the long-shot figures", lambda: (
        figure(results, "Effective Quantitative") != mid_limit
        and figure(results, "Effective Quantitative")))
    click(mid)
    wait_for("Mid range's figures again",
             lambda: figure(results, "Effective Quantitative") == mid_limit)
    click(long_shot)
    wait_for("a plain click to show the same long-shot figures",
             lambda: figure(results, "Effective Quantitative") == dragged)
    no_error_box_now()


def save_through_the_dialog(path):
    key("ctrl+s")
    dialog = wait_active("Save list")
    name = wait_for("the file name box", lambda: next(
        (node for node in walk(dialog) if node.getRoleName() == "text"
         and has_state(node, pyatspi.STATE_FOCUSED)), None))
    key("ctrl+a")
    type_text(path)
    wait_for("the typed name", lambda: text_of(name) == path)
    key("Return")
    wait_for("the dialog to close", lambda: window("Save list") is None)
    wait_for(path + " to be written", lambda: os.path.exists(path))


def save_the_list(results):
    wait_active("Your Admission Results !!")
    folder = tempfile.mkdtemp(prefix="telvaro-desktop-")
    listed = int(figure(results, "No of Universities:"))
    csv_path = os.path.join(folder, "list.csv")
    save_through_the_dialog(csv_path)
    with open(csv_path, encoding="utf-8") as saved:
        lines = saved.read().splitlines()
    check(lines[0].startswith("OverallScore,AcceptanceLevel,") and
          lines[0].endswith(",University,Category,Reputation,Quantitative,Analytical,Acceptance,Shown"),
          "the CSV header reads %r" % lines[0])
    check(len(lines) == listed + 1, "%d rows saved for %d listed" % (len(lines) - 1, listed))

    wait_active("Your Admission Results !!")
    pdf_path = os.path.join(folder, "report.pdf")
    save_through_the_dialog(pdf_path)
    text = subprocess.run(["pdftotext", pdf_path, "-"], capture_output=True, text=True,
                          check=True).stdout
    check("Your Admission Results !!" in text, "the PDF reads %r" % text[:200])
    pages = subprocess.run(["pdfinfo", pdf_path], capture_output=True, text=True,
                           check=True).stdout
    check(re.search(r"^Pages:\s+1$", pages, re.M), "the report is not one page")


def click_a_chart_point(results):
    """Opens the chart, clicks a filled (listed) point by real input and
    reads the grid's selected row back."""
    wait_active("Your Admission Results !!")
    press(results, "Chart...")
    chart_window = wait_window("Where the universities lie")
    chart = wait_for("the chart", lambda: next(
        (node for node in walk(chart_window)
         if node.name == "Universities by Quantitative score and acceptance rate"), None))
    description = chart.description
    check(re.match(r"[0-9]+ of [0-9]+ universities match", description),
          "the chart describes itself as %r" % description)
    x, y, width, height = extents(chart)
    # A filled point is pure blue at its centre; the key above the plot has
    # one too, so the search starts at the bottom.
    def blue_point():
        rows = screen_pixels(x, y, width, height)
        for r in range(height - 4, 2, -1):
            for c in range(3, width - 3):
                if rows[r][c] == (0, 0, 255) and rows[r - 1][c] == (0, 0, 255) and \
                        rows[r + 1][c] == (0, 0, 255):
                    return c, r
        return None
    cx, cy = wait_for("a filled point on the chart", blue_point)
    xdotool("mousemove", "--sync", str(x + cx), str(y + cy), "click", "1")
    grid = need(results, "table")
    wait_for("the point's row selected in the grid",
             lambda: grid.queryTable().nSelectedRows == 1)


def hear_a_figure(results, speech):
    """Orca's flat review reads the line of the count: the figure with its
    value."""
    count = figure(results, "No of Universities:")
    speech.mark()
    key("KP_Up")  # the line under the review cursor: the focused grid's
    for _ in range(12):
        if any(count in line and "No of Universities" in line for line in speech.since()):
            break
        key("KP_Home")  # the line above
        time.sleep(0.15)
    said = speech.wait_for("the count with its value", "No of Universities", count)
    print("desktop: Orca, flat review on the count's line: %r" % said[-120:])


def status_line(results):
    return need(results, "notification")


def status_line_after_a_box_click(results, speech):
    """With "Long Shot" selected a click on a check box that runs shows
    mid-range results: the status line says so, and Orca speaks it."""
    wait_active("Your Admission Results !!")
    long_shot = option(results, "Long Shot")
    click(long_shot)
    wait_for("Long Shot selected", lambda: checked(long_shot))
    line = status_line(results)
    wait_for("the status line to name Long Shot", lambda: line.name == "Shown: Long Shot")
    check(not has_state(line, pyatspi.STATE_FOCUSABLE), "the status line takes the focus")
    reputation = need(results, "check box", "Match my reputation with university's repute.")
    money = need(results, "check box", "Match research money spendable on me.")
    click(reputation)  # runs nothing: the other box is clear
    wait_for("the reputation box checked", lambda: checked(reputation))
    check(line.name == "Shown: Long Shot", "the status line reads %r" % line.name)
    if speech:
        speech.mark()
    click(money)  # runs the mid-range query with both conditions
    both = "Shown: Mid range \u00b7 reputation and research money matched"
    wait_for("the status line to name the mid-range run", lambda: line.name == both)
    check(checked(long_shot), "Long Shot is no longer selected")
    check(text_of(line) == both, "the status line's text reads %r" % text_of(line))
    check(has_state(money, pyatspi.STATE_FOCUSED), "the status line took the focus")
    if speech:
        said = speech.wait_for("the new status", both)
        print("desktop: Orca, the status line: %r" % said[said.index("Shown:"):][:80])
    # Back as it was: both boxes clear, mid range shown.
    click(money)
    click(reputation)
    wait_for("both boxes clear", lambda: not checked(money) and not checked(reputation))
    click(option(results, "Mid range"))
    wait_for("the status line to name Mid range", lambda: line.name == "Shown: Mid range")


def do_action(node, name):
    """A screen reader's action on the control, by its AT-SPI name."""
    actions = node.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    check(name in names, "%r offers the actions %r" % (node.name, names))
    actions.doAction(names.index(name))


def tab_stops_at_the_selected_option(results):
    """Tab from the grid and Shift+Tab from the first check box stop at the
    selected option and run its target, also after a screen reader's toggle
    selected another option without moving the focus."""
    grid = need(results, "table")
    reputation = need(results, "check box", "Match my reputation with university's repute.")
    line = status_line(results)
    for caption in ("Mid range", "Long Shot"):
        selected = option(results, caption)
        click(grid)
        wait_for("the grid focused", lambda: has_state(grid, pyatspi.STATE_FOCUSED))
        if not checked(selected):
            do_action(selected, "Toggle")
            wait_for(caption + " selected", lambda: checked(selected))
        key("Tab")
        wait_for("Tab to stop at " + caption, lambda: selected_and_focused(selected))
        wait_for("the status line to name " + caption, lambda: line.name == "Shown: " + caption)
        key("Tab")
        wait_for("Tab on to the reputation box",
                 lambda: has_state(reputation, pyatspi.STATE_FOCUSED))
        key("shift+Tab")
        wait_for("Shift+Tab to stop at " + caption, lambda: selected_and_focused(selected))
    click(option(results, "Mid range"))
    wait_for("the status line to name Mid range", lambda: line.name == "Shown: Mid range")


def chart_window():
    return window("Where the universities lie")


def stacking():
    """The X windows from bottom to top, as the window manager stacks them."""
    out = subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], capture_output=True,
                         text=True).stdout
    return [int(w, 16) for w in re.findall(r"0x[0-9a-f]+", out)]


def x_window(title):
    found = subprocess.run(["xdotool", "search", "--name", "^" + title + "$"],
                           capture_output=True, text=True).stdout.split()
    check(found, "no X window is titled " + repr(title))
    return int(found[0])


def the_chart_by_keyboard(results, speech):
    """From the results window to a chart point chosen by the arrow keys,
    its row selected in the grid, and back; Escape; the table view."""
    wait_active("Your Admission Results !!")
    if speech:
        speech.mark()
    press(results, "Chart...")
    frame = wait_window("Where the universities lie")
    check(frame.getRoleName() == "dialog", "the chart window reads as a %s" % frame.getRoleName())
    chart = need(frame, "chart", "Universities by Quantitative score and acceptance rate")
    wait_for("the chart to have the keyboard", lambda: has_state(chart, pyatspi.STATE_FOCUSED))
    properties = subprocess.run(["xprop", "-id", str(x_window("Where the universities lie")),
                                 "WM_TRANSIENT_FOR"], capture_output=True, text=True).stdout
    check("window id" in properties, "the chart window has no transient-for hint")
    x, y, width, height = extents(frame)
    rx, ry, rwidth, rheight = extents(results)
    check(x > rx + rwidth // 3, "the chart window opens at %d, far from the results' right" % x)
    if speech:
        speech.wait_for("the chart's name and description",
                        "Universities by Quantitative score and acceptance rate")
    shots = os.environ.get("TELVARO_DESKTOP_SHOTS")

    if speech:
        speech.mark()
    key("Right")  # the first key: the first listed point
    reading = wait_for("the cursor's point", lambda: text_of(chart))
    check("; in the list" in reading, "the first point reads %r" % reading)
    university = reading.split(": Quantitative ")[0]
    if speech:
        said = speech.wait_for("the point under the cursor", university, "in the list")
        print("desktop: Orca, the chart's cursor: %r" % said[said.index(university):][:160])
    def move(name):
        """A key for the cursor; what it reads once the key has arrived."""
        before = text_of(chart)
        key(name)
        try:
            return wait_for("the cursor to move", lambda: text_of(chart) != before and
                            text_of(chart), 2)
        except Failure:
            return before  # nothing lies that way
    check(move("End") != reading, "End did not move the cursor")
    move("Home")
    listed = move("Right")
    # On to a listed point, and Enter: its row is selected in the grid.
    for _ in range(400):
        if "; in the list" in listed:
            break
        listed = move("Right")
    check("; in the list" in listed, "no listed point to the right: %r" % listed)
    university = listed.split(": Quantitative ")[0]
    key("Return")
    if shots:  # the cursor on its point and the selected row's ring
        time.sleep(QUIET)
        write_png(os.path.join(shots, "chart-cursor.png"), screen_pixels(x, y, width, height))
    grid = need(results, "table")
    table = grid.queryTable()

    def selected_university():
        rows = table.getSelectedRows()
        return len(rows) == 1 and table.getAccessibleAt(rows[0], 0).name
    try:
        wait_for("the point's row selected in the grid", lambda: selected_university() == university)
    except Failure:
        raise Failure("the grid selected %r (rows %r) for %r; the chart reads %r, focused %r" % (
            selected_university(), list(table.getSelectedRows()), university, text_of(chart),
            has_state(chart, pyatspi.STATE_FOCUSED)))
    row = table.getSelectedRows()[0]
    # A click on a grid row keeps the chart above the results window.
    cell = table.getAccessibleAt(row, 1)
    click(cell)
    time.sleep(QUIET)
    order = stacking()
    check(order.index(x_window("Where the universities lie"))
          > order.index(x_window("Your Admission Results !!")),
          "the chart window dropped behind the results window")
    # Back to the chart by the keyboard, and Escape closes it.
    xdotool("windowactivate", "--sync", str(x_window("Where the universities lie")))
    wait_for("the chart to have the keyboard", lambda: has_state(chart, pyatspi.STATE_FOCUSED))
    key("Escape")
    wait_for("Escape to close the chart window", lambda: chart_window() is None)
    wait_active("Your Admission Results !!")

    # Opened again: Ctrl+Tab shows the table of every point drawn.
    press(results, "Chart...")
    frame = wait_window("Where the universities lie")
    chart = need(frame, "chart", "Universities by Quantitative score and acceptance rate")
    wait_for("the chart to have the keyboard", lambda: has_state(chart, pyatspi.STATE_FOCUSED))
    drawn = int(re.match(r"[0-9]+ of ([0-9]+)", chart.description).group(1))
    key("ctrl+s")  # as in the results window
    wait_active("Save list")
    key("Escape")
    wait_for("the save dialog to close", lambda: window("Save list") is None)
    wait_for("the chart to have the keyboard again",
             lambda: has_state(chart, pyatspi.STATE_FOCUSED))
    key("ctrl+Tab")
    points = need(frame, "table", "Universities drawn on the chart")
    wait_for("the table to have the keyboard", lambda: has_state(points, pyatspi.STATE_FOCUSED))
    rows = points.queryTable()
    check(rows.nRows <= drawn and rows.nRows > 0, "the table has %d rows" % rows.nRows)
    headers = [rows.getColumnDescription(c) or rows.getColumnHeader(c).name
               for c in range(rows.nColumns)]
    check(headers == ["University", "Quantitative", "Analytical", "Acceptance", "Reputation",
                      "Research money", "State", "Why not listed"], "the columns are %r" % headers)
    click(rows.getColumnHeader(1))  # sorted by Quantitative

    def quantitative(r):
        return float(rows.getAccessibleAt(r, 1).name or "nan")
    wait_for("the table sorted by Quantitative",
             lambda: quantitative(0) <= quantitative(1) <= quantitative(rows.nRows - 1))
    key("ctrl+w")
    wait_for("Ctrl+W to close the chart window", lambda: chart_window() is None)


def contrast(a, b):
    def luminance(rgb):
        def linear(c):
            c /= 255
            return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
        r, g, b = rgb
        return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b)
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def text_colour(rows):
    """The ink of a label's text on its background: the pixel farthest from
    the most common one, and that one."""
    counts = {}
    for row in rows:
        for pixel in row:
            counts[pixel] = counts.get(pixel, 0) + 1
    background = max(counts, key=counts.get)
    ink = max(counts, key=lambda p: contrast(p, background))
    return ink, background


def measure_figures_and_focus_ring(results, shot):
    """The red figures read at 4.5:1 on the grey, and the ring around the
    focused grid stands 2 pixels wide at 3:1 against the window."""
    for caption in ("Effective Analytical", "Effective Quantitative"):
        label = wait_for(caption + " with its value", lambda: next(
            (node for node in walk(results) if node.getRoleName() == "label"
             and (node.name or "").startswith(caption + " ") and text_of(node)), None))
        x, y, width, height = extents(label)
        ink, background = text_colour(screen_pixels(x, y, width, height))
        check(ink[0] > 2 * max(ink[1], ink[2]), "%s is not red but %r" % (caption, ink))
        ratio = contrast(ink, background)
        print("desktop: %s %r on %r reads at %.2f:1" % (caption, ink, background, ratio))
        check(ratio >= 4.5, "%s reads at %.2f:1" % (caption, ratio))
    if shot:
        x, y, width, _ = extents(results)
        write_png(shot.replace(".png", "-figures.png"), screen_pixels(x, y, min(width, 800), 180))
    grid = need(results, "table")
    wait_for("the grid to have the focus", lambda: has_state(grid, pyatspi.STATE_FOCUSED))
    x, y, width, height = extents(grid)
    rows = screen_pixels(x - 6, y - 6, width + 12, height + 12)
    if shot:
        write_png(shot.replace(".png", "-grid.png"), rows)
    middle = (height + 12) // 2
    across = rows[middle][:8]  # from 6 pixels left of the grid to its first column
    window_colour = across[0]
    ring = [p for p in across[:6] if contrast(p, window_colour) >= 3.0]
    check(len(ring) >= 2, "the focus ring left of the grid is %r" % (across,))
    print("desktop: focus ring %r on %r at %.2f:1, %d pixels"
          % (ring[0], window_colour, contrast(ring[0], window_colour), len(ring)))


def scenario_dark():
    """Under a dark qt6ct palette the screens keep the design's colours."""
    welcome = wait_active("Form1")
    x, y, width, height = extents(welcome)
    rows = screen_pixels(x, y, width, height)
    shot = os.environ.get("TELVARO_DESKTOP_SHOT")
    if shot:
        write_png(shot, rows)
    background = rows[height // 2][8]
    check(background == (240, 240, 240), "the welcome screen's background is %r" % (background,))
    dark = sum(1 for row in rows for pixel in row if max(pixel) < 60)
    check(dark < width * height // 5, "most of the welcome screen is dark")
    # Under --high-contrast, through to the results of the database in the
    # user's data directory (100,000 universities, as the stage makes it).
    agree_on_the_welcome_screen()
    results = walk_the_questions()
    wait_active("Your Admission Results !!")
    measure_figures_and_focus_ring(results, shot)
    save_a_report_under_the_pdf_type(results)


def choose_file_type(dialog, caption):
    """Selects the file type in the save dialog with the keyboard."""
    types = wait_for("the file type list", lambda: next(
        (node for node in walk(dialog) if node.getRoleName() == "combo box"
         and "(*." in (node.name or "") + text_of_or_empty(node)), None))
    tab_to(types)
    for _ in range(4):
        if caption in (text_of_or_empty(types), types.name):
            break
        key("Down")
        time.sleep(0.1)
    check(caption in (text_of_or_empty(types), types.name), "the file type reads %r" % types.name)


def text_of_or_empty(node):
    try:
        return text_of(node)
    except NotImplementedError:
        return ""


def save_a_report_under_the_pdf_type(results):
    """On 100,000 universities: the report's counts line whole at full width,
    written as a PDF for a name typed without an ending under the PDF type."""
    wait_active("Your Admission Results !!")
    figure(results, "No of Universities:")
    folder = tempfile.mkdtemp(prefix="telvaro-desktop-")
    typed = os.path.join(folder, "report")
    key("ctrl+s")
    dialog = wait_active("Save list")
    choose_file_type(dialog, "PDF report (*.pdf)")
    name = wait_for("the file name box", lambda: next(
        (node for node in walk(dialog) if node.getRoleName() == "text"
         and has_state(node, pyatspi.STATE_EDITABLE)), None))
    tab_to(name)
    key("ctrl+a")
    type_text(typed)
    wait_for("the typed name", lambda: text_of(name) == typed)
    key("Return")
    wait_for("the dialog to close", lambda: window("Save list") is None)
    path = typed + ".pdf"
    wait_for(path + " to be written", lambda: os.path.exists(path) and os.path.getsize(path) > 0)
    check(not os.path.exists(typed + ".csv"), "a CSV was written as well")
    with open(path, "rb") as pdf:
        check(pdf.read(5) == b"%PDF-", path + " is no PDF")
    boxes = subprocess.run(["pdftotext", "-bbox", path, "-"], capture_output=True, text=True,
                           check=True).stdout
    page = float(re.search(r'<page width="([0-9.]+)"', boxes).group(1))
    words = [(m.group(2), float(m.group(1))) for m in
             re.finditer(r'<word xMin="[0-9.]+" yMin="[0-9.]+" xMax="([0-9.]+)" '
                         r'yMax="[0-9.]+">([^<]*)</word>', boxes)]
    right = page - 15 / 25.4 * 72
    beyond = [word for word, x_max in words if x_max > right + 0.5]
    check(not beyond, "words run past the page's margin: %r" % beyond[:8])
    text = " ".join(word for word, _ in words)
    counts = re.search(r"Of (100000|100,000) universities:.*? listed\.", text)
    check(counts, "the counts line is not whole: %r" % text[:600])
    print("desktop: the report's counts line: " + counts.group(0))


def large_database_csv(path, count=100000):
    """A made-up database of `count` universities, as telvaro-makedb reads it."""
    with open(path, "w", encoding="utf-8") as out:
        out.write("# A made-up database for the real-desktop test.\n")
        out.write("University,reputationa,reputationr,Quantitative,Analytical,Acceptance,"
                  "expenditureperfaculty\n")
        for i in range(count):
            out.write("University %d,%d,%d,%d,%d,%.3f,%d\n" % (
                i, 1 + i % 5, 1 + (i // 5) % 5, 550 + (i * 7) % 251, 500 + (i * 13) % 301,
                ((i * 37) % 1000) / 1000, (i * 11) % 400))


def scenario_no_database():
    prompt = close_error_box()  # on the welcome screen, at once
    check("Uni.dat" in prompt and "could not be opened" in prompt, "the box says " + repr(prompt))
    check(window("Form1") is not None, "the welcome screen is gone")
    no_error_box_now()  # once
    agree_on_the_welcome_screen()
    walk_the_questions()
    close_error_box()  # the evaluation's own run fails too
    results = wait_active("Your Admission Results !!")

    # Held down on "Long Shot": its run fails on the press, and the box waits
    # until the button is up.
    long_shot = option(results, "Long Shot")
    x, y = centre(long_shot)
    xdotool("mousemove", "--sync", str(x), str(y), "mousedown", "1")
    no_error_box_now()
    xdotool("mouseup", "1")
    close_error_box()
    wait_for("Long Shot to stay selected", lambda: checked(long_shot))
    check(not checked(option(results, "Mid range")), "Mid range is still selected")


def dark_qt6ct_config():
    """A configuration folder whose qt6ct uses its darkest palette."""
    home = tempfile.mkdtemp(prefix="telvaro-qt6ct-")
    os.makedirs(os.path.join(home, "qt6ct"))
    with open(os.path.join(home, "qt6ct", "qt6ct.conf"), "w") as conf:
        conf.write("[Appearance]\ncustom_palette=true\n"
                   "color_scheme_path=/usr/share/qt6ct/colors/darker.conf\nstyle=Fusion\n")
    return home


SCENARIOS = {
    "bundled": scenario_bundled,
    "no-database": scenario_no_database,
    "dark": scenario_dark,
}


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in SCENARIOS:
        print(__doc__, file=sys.stderr)
        return 2
    program, scenario = sys.argv[1], sys.argv[2]
    environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    arguments = []
    if scenario == "dark":
        environment["QT_QPA_PLATFORMTHEME"] = "qt6ct"
        environment["XDG_CONFIG_HOME"] = dark_qt6ct_config()
        arguments.append("--high-contrast")
    log = open(os.environ.get("TELVARO_DESKTOP_LOG", os.devnull), "w")
    started = time.monotonic()
    process = subprocess.Popen([program, *arguments], env=environment, stdout=log, stderr=log)
    try:
        wait_for("the program on the accessibility bus", application)
        SCENARIOS[scenario]()
        print("desktop: %s passed in %.1f s" % (scenario, time.monotonic() - started))
        return 0
    except Failure as failure:
        print("desktop: %s FAILED: %s" % (scenario, failure), file=sys.stderr)
        return 1
    finally:
        process.terminate()
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
        if process.returncode not in (0, -15):
            print("desktop: the program ended with status %s" % process.returncode, file=sys.stderr)


if __name__ == "__main__":
    sys.exit(main())
