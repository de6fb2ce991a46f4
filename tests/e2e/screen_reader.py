"""What a screen reader meets in the running ledboard, read over AT-SPI.

Usage: screen_reader.py ROW_NAME... (the ten row names of the names file)
The main window has the keyboard focus, in its first value field. Keys go in with xdotool. A
simulated board listens on the port in force, and a send lasts long enough to show its progress.
"""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

rows = sys.argv[1:]
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def wait_for(find, what, seconds=15):
    end = time.time() + seconds
    while time.time() < end:
        found = find()
        if found is not None:
            return found
        time.sleep(0.1)
    sys.exit("FAIL: no " + what)


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "ledboard":
            return app
    return None


def frame(app, title):
    # New windows reach a cached application only through events; ask afresh.
    app.clearCache()
    for window in app:
        if window is not None and window.name == title and window.getRole() == pyatspi.ROLE_FRAME:
            return window
    return None


def descendants(node):
    for child in node:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "20", *names], check=True,
                   stderr=subprocess.DEVNULL, timeout=10)


app = wait_for(application, "ledboard on the accessibility bus")
main = wait_for(lambda: frame(app, "led"), 'window "led"')

# Twenty value fields, named by their row's number, name and side, reading seven blanks.
fields = [node for node in descendants(main) if node.getRole() == pyatspi.ROLE_TEXT]
check(len(fields) == 20, "%d value fields, not 20" % len(fields))
expected_names = []
for number, row in enumerate(rows, start=1):
    for side in ("sol değer", "sağ değer"):
        expected_names.append("Satır %d: %s" % (number, (row.strip() + " " + side).strip()))
check([field.name for field in fields] == expected_names,
      "field names %r, not %r" % ([field.name for field in fields], expected_names))
for field in fields:
    check(text_of(field) == " " * 7, "%s reads %r" % (field.name, text_of(field)))
    check(field.getState().contains(pyatspi.STATE_EDITABLE), field.name + " is not editable")
first = fields[0]
check(first.getState().contains(pyatspi.STATE_FOCUSED), "the first field has no focus")

# Typing is heard: the text changes and the caret moves on.
heard = []


def typing_heard():
    changed = any(kind.startswith("object:text-changed") for kind, _ in heard)
    return changed and ("object:text-caret-moved", 2) in heard


def hear(event):
    if event.source == first:
        heard.append((event.type, event.detail1))
        if typing_heard():
            pyatspi.Registry.stop()


def drive():
    keys("Home", "4", "2")
    # A loaded machine may take its time; the listener stops the loop once all is heard.
    GLib.timeout_add_seconds(20, lambda: pyatspi.Registry.stop())
    return False


events = ("object:text-caret-moved", "object:text-changed")
pyatspi.Registry.registerEventListener(hear, *events)
GLib.timeout_add(300, drive)
pyatspi.Registry.start()
pyatspi.Registry.deregisterEventListener(hear, *events)
check(typing_heard(), "typing was not heard in full: %r" % heard)
check(text_of(first) == "42     ", "after typing, the field reads %r" % text_of(first))
check(first.queryText().caretOffset == 2, "caret at %d, not 2" % first.queryText().caretOffset)

# "SETUP" is a menu command a screen reader can carry out; the setup window then speaks too.
setup_command = [node for node in descendants(main)
                 if node.getRole() == pyatspi.ROLE_MENU_ITEM and node.name == "SETUP"]
check(len(setup_command) == 1, "no SETUP command")
setup_command[0].queryAction().doAction(0)
setup = wait_for(lambda: frame(app, "setup"), 'window "setup"')
parts = {node.name: node for node in descendants(setup)}
for name, value, arrows in (("COM NO", "1", ("COM NO artır", "COM NO azalt")),
                            ("GECİKME", "4", ("GECİKME artır", "GECİKME azalt"))):
    field = parts.get(name)
    if field is None or field.getRole() != pyatspi.ROLE_SPIN_BUTTON:
        check(False, "no spin field named %r among %r" % (name, sorted(parts)))
        continue
    check(text_of(field) == value, "%s reads %r" % (name, text_of(field)))
    number = field.queryValue()
    check((number.minimumValue, number.maximumValue, number.currentValue) == (1, 20, int(value)),
          "%s holds %r from %r to %r" % (name, number.currentValue, number.minimumValue,
                                         number.maximumValue))
    labels = [relation.getTarget(0).name for relation in field.getRelationSet()
              if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY]
    check(labels == [name], "%s is labelled by %r" % (name, labels))
    check(field.description == "1 ile 20 arası; Yukarı ve Aşağı okları değiştirir",
          "%s is described as %r" % (name, field.description))
    for arrow in arrows:
        button = parts.get(arrow)
        check(button is not None and button.getRole() == pyatspi.ROLE_PUSH_BUTTON,
              "no button %r" % arrow)

# The line below the buttons is heard whole, whatever lines it is drawn on.
reach = [node.name for node in parts.values()
         if node.getRole() == pyatspi.ROLE_LABEL and node.name.startswith("com1: ")]
check(len(reach) == 1 and "\n" not in reach[0], "the port line reads %r" % reach)

# A send's progress is a named bar whose every row is heard.
values = []


def hear_progress(event):
    if event.source.getRole() == pyatspi.ROLE_PROGRESS_BAR:
        check(event.source.name == "YOLLANAN SATIR", "the bar is named %r" % event.source.name)
        values.append(event.source.queryValue().currentValue)
        if values[-1] >= 10:
            pyatspi.Registry.stop()


def send():
    yolla[0].queryAction().doAction(0)
    GLib.timeout_add_seconds(30, lambda: pyatspi.Registry.stop())
    return False


yolla = [node for node in descendants(main)
         if node.getRole() == pyatspi.ROLE_MENU_ITEM and node.name == "YOLLA"]
check(len(yolla) == 1, "no YOLLA command")
if yolla:
    pyatspi.Registry.registerEventListener(hear_progress, "object:property-change:accessible-value")
    GLib.timeout_add(300, send)
    pyatspi.Registry.start()
    pyatspi.Registry.deregisterEventListener(hear_progress,
                                             "object:property-change:accessible-value")
    check(values and values[-1] == 10 and values == sorted(values),
          "the rows sent were heard as %r" % values)

if failures:
    for failure in failures:
        print("FAIL:", failure, file=sys.stderr)
    sys.exit(1)
print("PASS: %d value fields, the setup window and a send's progress read over AT-SPI"
      % len(fields))
