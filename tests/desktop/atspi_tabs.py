#!/usr/bin/python3
# SPDX-FileCopyrightText: 2027 The Quillmark developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The built program as a screen reader meets it: on a private session bus with the accessibility
# bus of at-spi2-core, the reader finds the program on the registry, its list of note tabs and
# the tabs by name, presses one through its action and hears the other note in the editor; every
# control shown on the way has a name.
#
# Usage: atspi_tabs.py <quillmark executable>. Run under dbus-run-session; the script starts an
# X server of its own on a free display (Xvfb -displayfd picks it, so parallel runs do not collide).
# Exit 77 (skipped) when a piece of the desktop is missing.

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import warnings

SKIP = 77


def skip(reason):
    print("SKIP: " + reason)
    sys.exit(SKIP)


def fail(reason):
    print("FAIL: " + reason)
    sys.exit(1)


# Debian 12's bindings mark some of the calls a reader makes as deprecated in their name only.
warnings.filterwarnings("ignore", category=DeprecationWarning)

try:
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, GLib
except (ImportError, ValueError) as error:
    skip("the AT-SPI client library for Python is missing (gir1.2-atspi-2.0, python3-gi): %s" % error)

if len(sys.argv) != 2 or not os.access(sys.argv[1], os.X_OK):
    fail("usage: atspi_tabs.py <quillmark executable>")
if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
    skip("no session bus: run under dbus-run-session")
XVFB = shutil.which("Xvfb")
if not XVFB:
    skip("Xvfb is missing (xvfb)")

LAUNCHER = next((p for p in ("/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher",
                             "/usr/lib/at-spi2/at-spi-bus-launcher") if os.access(p, os.X_OK)), None)
if not LAUNCHER:
    skip("at-spi-bus-launcher of at-spi2-core is missing")

TABS = ["Monday", "Tuesday", "Wednesday"]


# The program under test: waiting ends when it does.
PROGRAM = None


def wait_for(what, probe, seconds=30.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = probe()
        if value:
            return value
        if PROGRAM is not None and PROGRAM.poll() is not None:
            fail("the program ended (exit code %d) while waiting for %s" % (PROGRAM.returncode, what))
        time.sleep(0.1)
    fail("timed out waiting for " + what)


def children(node):
    try:
        return [node.get_child_at_index(i) for i in range(node.get_child_count())]
    except gi.repository.GLib.Error:
        return []


def find(node, match, depth=0):
    """The first object under node (breadth first) that matches."""
    queue = [(node, 0)]
    while queue:
        current, level = queue.pop(0)
        if current is None:
            continue
        try:
            if match(current):
                return current
        except gi.repository.GLib.Error:
            continue
        if level < 25:
            queue.extend((child, level + 1) for child in children(current))
    return None


def application():
    desktop = Atspi.get_desktop(0)
    for app in children(desktop):
        if app is not None and app.get_name().lower() == "quillmark":
            return app
    return None


def page_tabs(tab_list):
    return [child for child in children(tab_list) if child.get_role() == Atspi.Role.PAGE_TAB]


def selected(node):
    return node.get_state_set().contains(Atspi.StateType.SELECTED)


def editor_text(app):
    editor = find(app, lambda n: n.get_role() == Atspi.Role.TEXT and n.get_name() == "Note text")
    if editor is None:
        return None
    return Atspi.Text.get_text(editor, 0, Atspi.Text.get_character_count(editor))


# The roles of what a reader's user works with; each must have a name to be spoken by.
CONTROLS = {Atspi.Role.PUSH_BUTTON, Atspi.Role.TOGGLE_BUTTON, Atspi.Role.CHECK_BOX, Atspi.Role.RADIO_BUTTON,
            Atspi.Role.COMBO_BOX, Atspi.Role.LIST, Atspi.Role.TREE, Atspi.Role.TABLE, Atspi.Role.TEXT,
            Atspi.Role.PAGE_TAB_LIST, Atspi.Role.PAGE_TAB, Atspi.Role.MENU_ITEM}


def speakable(text):
    return sum(1 for c in text or "" if c.isalpha()) >= 2


def unnamed_controls(app):
    """The shown controls whose name (a combo box: its description, as its name is its value) says nothing."""
    unnamed = []
    queue = [(app, 0)]
    while queue:
        node, level = queue.pop(0)
        try:
            role = node.get_role()
            shown = node.get_state_set().contains(Atspi.StateType.SHOWING)
            if shown and role in CONTROLS:
                said = node.get_description() if role == Atspi.Role.COMBO_BOX else node.get_name()
                if not speakable(said):
                    unnamed.append("%s \"%s\"" % (node.get_role_name(), said))
        except gi.repository.GLib.Error:
            continue
        # A list's items and a tree's rows are named by their text.
        if level < 25 and role not in (Atspi.Role.LIST, Atspi.Role.TREE, Atspi.Role.TABLE):
            queue.extend((child, level + 1) for child in children(node))
    return unnamed


def main(executable):
    global PROGRAM
    work = tempfile.mkdtemp(prefix="quillmark-atspi-")
    processes = []
    try:
        notebook = os.path.join(work, "notebook")
        os.mkdir(notebook)
        with open(os.path.join(notebook, "categori"), "wb") as f:
            f.write(b"Week\r\n")
        with open(os.path.join(notebook, "tab0.tbs"), "wb") as f:
            f.write(b"".join(name.encode() + b"\r\n" for name in TABS))
        for index in range(len(TABS)):
            with open(os.path.join(notebook, "0-%d.txt" % index), "wb") as f:
                f.write(b"text of note %d" % index)

        env = dict(os.environ)
        for name in ("XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"):
            folder = os.path.join(work, name.lower())
            os.mkdir(folder, 0o700)
            env[name] = folder
        env["QT_QPA_PLATFORM"] = "xcb"
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        env["QT_ACCESSIBILITY"] = "1"

        read_end, write_end = os.pipe()
        processes.append(subprocess.Popen([XVFB, "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                                           "-nolisten", "tcp"], pass_fds=(write_end,),
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        os.close(write_end)
        with os.fdopen(read_end) as display:
            number = display.readline().strip()
        if not number:
            fail("Xvfb did not start")
        env["DISPLAY"] = ":" + number

        processes.append(subprocess.Popen([LAUNCHER, "--launch-immediately"], env=env,
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        program = subprocess.Popen([executable, notebook], cwd=work, env=env)
        processes.append(program)
        PROGRAM = program

        app = wait_for("the program on the AT-SPI registry", application)
        tab_list = wait_for("the list of note tabs",
                            lambda: find(app, lambda n: n.get_role() == Atspi.Role.PAGE_TAB_LIST
                                         and [t.get_name() for t in page_tabs(n)] == TABS))
        print("found the tab list \"%s\" with tabs %s" % (tab_list.get_name(), TABS))
        tabs = page_tabs(tab_list)
        if not selected(tabs[0]) or selected(tabs[2]):
            fail("the first tab should be the selected one")
        wait_for("the first note in the editor", lambda: editor_text(app) == "text of note 0")
        unnamed = unnamed_controls(app)
        if unnamed:
            fail("controls without a name: " + ", ".join(unnamed))

        target = tabs[2]
        if "Action" not in target.get_interfaces():
            fail("the tab has no action")
        names = [Atspi.Action.get_action_name(target, i) for i in range(Atspi.Action.get_n_actions(target))]
        press = next((i for i, name in enumerate(names) if name.lower() in ("press", "click")), None)
        if press is None:
            fail("the tab has no press action, only %s" % names)
        # What the reader hears: the tab pressed is selected now, the one before is not.
        heard = []
        listener = Atspi.EventListener.new(
            lambda event: heard.append((event.source.get_name(), event.detail1))
            if event.source.get_role() == Atspi.Role.PAGE_TAB else None)
        listener.register("object:state-changed:selected")
        if not Atspi.Action.do_action(target, press):
            fail("the press action failed")

        wait_for("the third note in the editor", lambda: editor_text(app) == "text of note 2")
        wait_for("the pressed tab to be the selected one", lambda: selected(page_tabs(tab_list)[2]))
        if selected(page_tabs(tab_list)[0]):
            fail("the first tab is still selected")
        def told():
            GLib.MainContext.default().iteration(False)
            return (TABS[2], 1) in heard and (TABS[0], 0) in heard
        wait_for("the reader to hear that the pressed tab is selected and the first one not", told, seconds=10)
        if program.poll() is not None:
            fail("the program ended early")
        print("pressing \"%s\" showed its note" % TABS[2])
        return 0
    finally:
        for process in reversed(processes):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
