#!/usr/bin/env python3
"""The window through AT-SPI, as a screen reader such as Orca reads it, driven from the keyboard alone.

Runs the window (keyboard_window) on an Xvfb of its own, with a D-Bus session bus and the AT-SPI bus and
registry started here (there is no desktop session to provide them), presses keys with xdotool and reads
the accessible tree with pyatspi. Shows that
  - each switch is a check box named after its tunnel, off, over its drawn 40 x 17 rectangle;
  - the window opens with the focus on the first switch, every Tab stop has a name, and Tab goes switch,
    bin, ... New VPN, Exit, then the title bar's buttons, and round again;
  - Space on a switch turns it on;
  - a box is answered with Enter (OK) and with Escape (No);
  - the title bar's menu, opened with the Menu key, names its items at its second opening as at its first;
  - the download window is a dialog that starts on its first field, and a running download is cancelled
    with Escape, and with Space on Cancel, to which the focus has gone and where Tab keeps it.
The window speaks English (LANGUAGE=en): its texts below are the English ones.
Usage: atspi_keyboard.py KEYBOARD_WINDOW   (from a folder holding pictures/)
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time


def skip(why):
    print("atspi keyboard: skipped, " + why + " (scripts/install-deps.sh test)")
    sys.exit(77)


class Failure(Exception):
    pass


for tool in ("Xvfb", "xdotool", "dbus-daemon"):
    if shutil.which(tool) is None:
        skip(tool + " is missing")
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
if not os.access(BUS_LAUNCHER, os.X_OK):
    skip("at-spi2-core is missing")

processes = []


def start(command, env, **kwargs):
    process = subprocess.Popen(command, env=env, **kwargs)
    processes.append(process)
    return process


def first_line(process, what):
    line = process.stdout.readline().decode().strip()
    if not line:
        raise Failure(what + " did not start")
    return line


def bounded_wait(seconds, what, condition):
    end = time.monotonic() + seconds
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > end:
            raise Failure(what)
        time.sleep(0.1)


work = tempfile.mkdtemp(prefix="brenx-atspi-")
os.chmod(work, 0o700)
env = {
    "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
    "HOME": work,
    "XDG_RUNTIME_DIR": work,
    "LANG": "en_GB.UTF-8",
    "LANGUAGE": "en_GB",
}


def set_up():
    xvfb = start(["Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"], env,
                 stdout=subprocess.PIPE)
    env["DISPLAY"] = ":" + first_line(xvfb, "Xvfb")
    bus = start(["dbus-daemon", "--session", "--nofork", "--print-address=1"], env, stdout=subprocess.PIPE)
    env["DBUS_SESSION_BUS_ADDRESS"] = first_line(bus, "the session bus")
    # The accessibility bus, on which the registry is started when first asked for.
    start([BUS_LAUNCHER, "--launch-immediately"], env, stderr=subprocess.DEVNULL)
    os.environ.update(env)  # pyatspi connects through these


set_up()
try:
    import pyatspi
    from gi.repository import GLib
except ImportError:
    skip("python3-pyatspi is missing")


def walk(accessible):
    yield accessible
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        if child is not None:
            yield from walk(child)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        if app is not None and app.name == "keyboard_window":
            return app
    return None


def has(accessible, state):
    return accessible.getState().contains(state)


def find_all(role, name=None):
    app = application()
    if app is None:
        return []
    return [a for a in walk(app) if a.getRole() == role and (name is None or a.name == name) and has(a, pyatspi.STATE_SHOWING)]


def find(role, name=None):
    found = find_all(role, name)
    return found[0] if found else None


def focused():
    app = application()
    for accessible in walk(app):
        if has(accessible, pyatspi.STATE_FOCUSED) and accessible.getRole() not in (pyatspi.ROLE_FRAME, pyatspi.ROLE_DIALOG):
            return accessible
    return None


def focused_name():
    now = focused()
    return None if now is None else now.name


def key(*names):
    subprocess.run(["xdotool", "key", "--delay", "60", *names], env=env, check=True)
    time.sleep(0.2)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "30", text], env=env, check=True)


def wait_focus(name, what):
    bounded_wait(5, what + f": the focus is on {focused_name()!r}", lambda: focused_name() == name)


def tab_to(name):
    for _ in range(20):
        if focused_name() == name:
            return
        key("Tab")
    raise Failure("Tab never reaches " + name)


def give_keyboard_to_window():
    """What a window manager does when a window appears, or a box above it closes: there is none here."""
    subprocess.run(["xdotool", "search", "--sync", "--name", "^BRENX v", "windowfocus", "--sync"], env=env,
                   check=True, timeout=20)


def texts_in(role):
    return [a.name for a in find_all(role)]


def check_switches():
    switches = bounded_wait(20, "no switches in the accessible tree", lambda: find_all(pyatspi.ROLE_CHECK_BOX))
    names = [s.name for s in switches]
    if names != ["alpha", "beta", "broken"]:
        raise Failure(f"the switches are named {names}")
    for switch in switches:
        extents = switch.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if (extents.width, extents.height) != (40, 17):
            raise Failure(f"{switch.name}'s accessible rectangle is {extents.width}x{extents.height}, not 40x17")
        # Qt 6.4's bridge does not pass "checkable" on; the check box's role says it.
        if has(switch, pyatspi.STATE_CHECKED) or not has(switch, pyatspi.STATE_FOCUSABLE):
            raise Failure(f"{switch.name} is not an unchecked Tab stop: {switch.getState().getStates()}")


def check_tab_order():
    wait_focus("alpha", "the window does not open on the first switch")
    expected = ["alpha", "Delete alpha", "beta", "Delete beta", "broken", "Delete broken", "New VPN", "Exit",
                "Norvessa", "Contact", "Minimize", "Close", "alpha"]
    seen = [focused_name()]
    for _ in expected[1:]:
        key("Tab")
        now = focused()
        if now is None or not now.name:
            raise Failure(f"a Tab stop without a name after {seen}: {now and now.getRoleName()}")
        seen.append(now.name)
    if seen != expected:
        raise Failure(f"the Tab order is {seen}")


def check_space_on_switch():
    wait_focus("alpha", "the Tab order does not come round to the first switch")
    key("space")
    alpha = find(pyatspi.ROLE_CHECK_BOX, "alpha")
    bounded_wait(5, "Space does not turn alpha on", lambda: has(alpha, pyatspi.STATE_CHECKED))


def box_showing(text):
    return any(text in (label.name or "") for label in find_all(pyatspi.ROLE_LABEL))


def check_boxes():
    tab_to("broken")
    key("space")
    refusal = "The configuration file is not valid."
    bounded_wait(5, "no box says the file is not valid", lambda: box_showing(refusal))
    key("Return")
    bounded_wait(5, "Enter does not answer the box", lambda: not box_showing(refusal))
    give_keyboard_to_window()
    if has(find(pyatspi.ROLE_CHECK_BOX, "broken"), pyatspi.STATE_CHECKED):
        raise Failure("broken stays on after its box")
    wait_focus("broken", "the focus does not come back to the switch after the box")

    tab_to("Delete beta")
    key("space")
    question = "Do you really want to delete the file? beta.conf?"
    bounded_wait(5, "no question before deleting beta", lambda: box_showing(question))
    key("Escape")
    bounded_wait(5, "Escape does not answer the question", lambda: not box_showing(question))
    give_keyboard_to_window()
    wait_focus("Delete beta", "the focus does not come back to the bin after the question")
    if find(pyatspi.ROLE_CHECK_BOX, "beta") is None:
        raise Failure("Escape deleted beta")


# A popup menu is no child of the application in the tree (Qt leaves popups out): a screen reader learns of
# it from the events of its items, as they get the focus.
menu_events = []


def on_menu_event(event):
    source = event.source
    role = source.getRoleName() if source is not None else None
    if role in ("menu item", "check menu item") and event.detail1 == 1:
        menu_events.append((role, source.name, source.parent.getRoleName() if source.parent else None))


def pump_events():
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)
    return menu_events


def check_title_bar_menu():
    pyatspi.Registry.registerEventListener(on_menu_event, "object:state-changed:focused")
    tab_to("Norvessa")
    openings = []
    for _ in range(2):
        menu_events.clear()
        key("Menu")
        key("Down")
        key("Down")
        events = bounded_wait(5, f"the title bar's menu is not announced at opening {len(openings) + 1}", pump_events)
        if any(not name or parent is None for _, name, parent in events):
            raise Failure(f"a menu item without a name or a menu: {events}")
        openings.append(list(events))
        key("Escape")
    if openings[0] != openings[1] or ("menu item", "Import from file\u2026", "popup menu") not in openings[0]:
        raise Failure(f"the menu's openings differ: {openings}")


def check_download_cancelled(port):
    tab_to("New VPN")
    key("space")
    bounded_wait(5, "the download window is no dialog", lambda: find(pyatspi.ROLE_DIALOG, "Download Config"))
    wait_focus("Name VPN", "the download window does not start on its first field")
    type_text("new1")
    key("Tab")
    wait_focus("URL token", "Tab does not go from the name to the URL")
    type_text(f"https://127.0.0.1:{port}/")
    key("Tab")
    wait_focus("Download config", "Tab does not reach Download config")
    cancelled = "The download was cancelled by the user."
    for how in ("Escape", "Tab, then Space on Cancel"):
        key("space")
        wait_focus("Cancel", "the focus does not go to Cancel while the download runs")
        cancel = find(pyatspi.ROLE_PUSH_BUTTON, "Cancel")
        if how == "Escape":
            key("Escape")
        else:
            key("Tab")
            wait_focus("Cancel", "Tab leaves Cancel while the download runs")
            key("space")
        bounded_wait(5, how + " does not cancel the download",
                     lambda: not has(cancel, pyatspi.STATE_ENABLED) and cancelled in texts_in(pyatspi.ROLE_LABEL))
        wait_focus("Download config", "the focus does not come back after " + how)


def main():
    # The registry starts when first asked for: before the window looks for it.
    bounded_wait(10, "the accessibility registry does not answer", lambda: pyatspi.Registry.getDesktop(0) is not None)
    program = start([sys.argv[1]], dict(env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                                        QT_ACCESSIBILITY="1"),
                    stdout=subprocess.PIPE)
    port = first_line(program, "the window").split()[1]
    bounded_wait(20, "the window is not in the accessible tree", application)
    give_keyboard_to_window()
    check_switches()
    check_tab_order()
    check_space_on_switch()
    check_boxes()
    check_title_bar_menu()
    check_download_cancelled(port)
    print("atspi keyboard: passed")


try:
    main()
except Failure as failure:
    print("atspi keyboard: " + str(failure), file=sys.stderr)
    app = application()
    if app is not None:
        print("the accessible tree then:", file=sys.stderr)
        for accessible in walk(app):
            print(f"  {accessible.getRoleName()}: {accessible.name!r}", file=sys.stderr)
    sys.exit(1)
finally:
    for process in reversed(processes):
        process.terminate()
    for process in processes:
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
    shutil.rmtree(work, ignore_errors=True)
