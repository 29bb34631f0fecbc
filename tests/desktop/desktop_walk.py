"""TELVARO on a real desktop: the program runs on an X display with a window
manager, is driven by real X input (xdotool) and is read back as a screen
reader reads it (AT-SPI). scripts/test-desktop.sh sets up the display, the
window manager and the session and accessibility buses, then runs this.

    desktop_walk.py PROGRAM SCENARIO

PROGRAM is the telvaro executable to start. SCENARIO is "bundled" (the
program beside its bundled database) or "no-database" (a copy of the program
with no database anywhere). Every wait polls a state with a deadline; there
are no fixed sleeps beyond the short pause that shows an event did not come.
"""

import os
import subprocess
import sys
import time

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


def click(node):
    x, y = centre(node)
    xdotool("mousemove", "--sync", str(x), str(y), "click", "1")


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
    matches = [
        node
        for node in walk(root)
        if node.getRoleName() == role and (name is None or node.name == name)
    ]
    return matches[nth] if nth < len(matches) else None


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


def walk_the_questions():
    step1 = wait_active("Step 1 of 4")
    choose(step1, "Have you taken the GRE?", 0, "y")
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
    results = walk_the_questions()
    no_error_box_now()
    wait_active("Your Admission Results !!")

    grid = need(results, "table")
    height = grid.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).height
    check(height > 400, "the maximized results window's grid is %d pixels high" % height)
    note = need(
        results,
        "label",
        "The universities and figures are a fictional sample; see the README to use your own.",
    )
    check(showing(note), "the fictional-sample line is not shown")

    # Into the option group at "Mid range", then the side arrows.
    mid, safety = option(results, "Mid range"), option(results, "Safety Schools")
    tab_to(mid)
    key("Left")
    wait_for("Left to select Safety Schools", lambda: selected_and_focused(safety))
    key("Right")
    wait_for("Right to select Mid range again", lambda: selected_and_focused(mid))
    no_error_box_now()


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


SCENARIOS = {"bundled": scenario_bundled, "no-database": scenario_no_database}


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in SCENARIOS:
        print(__doc__, file=sys.stderr)
        return 2
    program, scenario = sys.argv[1], sys.argv[2]
    environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    log = open(os.environ.get("TELVARO_DESKTOP_LOG", os.devnull), "w")
    started = time.monotonic()
    process = subprocess.Popen([program], env=environment, stdout=log, stderr=log)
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
