#!/usr/bin/python3
"""The program as a screen reader sees it: on a private display, a private session bus and Debian's
at-spi2-core, read through pyatspi, the library Orca reads with.

Usage: scripts/with-display --window-manager openbox -- atspi_e2e_test.py <program>
Exits 77 (skipped), saying why, when a tool it needs is missing.
"""
import os
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import warnings

PROGRAM = None
BUS = None
# Exit status for a test that cannot run here, as ctest's SKIP_RETURN_CODE takes it.
SKIPPED = 77


class SessionBus:
    """A private session bus on the display the test runs on (scripts/with-display gives it one); it
    starts Debian's accessibility bus and registry on demand. One for the whole run: pyatspi reaches
    the accessibility bus once, through the session bus it sees at its first call."""

    def __init__(self):
        self.home = tempfile.mkdtemp(prefix="morvello-atspi-")
        env = dict(os.environ)
        for name in ("AT_SPI_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "WAYLAND_DISPLAY"):
            env.pop(name, None)
        env["HOME"] = self.home
        read, write = os.pipe()
        self.daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=%d" % write],
                                       env=env, pass_fds=(write,), stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(write)
        env["DBUS_SESSION_BUS_ADDRESS"] = read_line(read, "dbus-daemon")
        os.close(read)
        self.env = env
        os.environ.clear()
        os.environ.update(env)

    def close(self):
        # The bus's group: the accessibility bus and its registry, which it started, go with it.
        end(self.daemon, group=True)
        shutil.rmtree(self.home, ignore_errors=True)


def read_line(fd, what, timeout=20):
    data = b""
    deadline = time.monotonic() + timeout
    while not data.endswith(b"\n"):
        ready, _, _ = select.select([fd], [], [], max(0.0, deadline - time.monotonic()))
        if not ready:
            raise RuntimeError(what + " did not start")
        chunk = os.read(fd, 256)
        if not chunk:
            raise RuntimeError(what + " ended at start")
        data += chunk
    return data.decode().strip()


def end(process, group=False):
    """SIGTERM, a few seconds to end, then SIGKILL."""
    kill = (lambda sig: os.killpg(process.pid, sig)) if group else process.send_signal
    if process.poll() is None:
        kill(signal.SIGTERM)
    try:
        process.wait(timeout=5)
    except subprocess.TimeoutExpired:
        kill(signal.SIGKILL)
        process.wait()


def wait_for(condition, what, timeout=20):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if condition():
            return
        time.sleep(0.05)
    raise AssertionError("timed out waiting for " + what)


def key(*keys):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=True)


def screenshot():
    """The root window as rows of (r, g, b)."""
    data = subprocess.run(["xwd", "-root", "-silent"], check=True, capture_output=True).stdout
    header = struct.unpack(">25I", data[:100])
    header_size, width, height = header[0], header[4], header[5]
    bits_per_pixel, bytes_per_line, colours = header[11], header[12], header[19]
    if bits_per_pixel != 32:
        raise AssertionError("expected a 32-bit screen, got %d bits" % bits_per_pixel)
    pixels = data[header_size + colours * 12:]
    order = "<" if header[7] == 0 else ">"  # the byte order of the pixel values

    def pixel(x, y):
        (value,) = struct.unpack_from(order + "I", pixels, y * bytes_per_line + x * 4)
        return (value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF

    return pixel, width, height


def setUpModule():
    global BUS
    BUS = SessionBus()


def tearDownModule():
    BUS.close()


def extents(obj):
    import pyatspi

    return tuple(obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))


def pump(condition, timeout=10):
    """Lets pyatspi deliver events until the condition holds; False when it never did."""
    from gi.repository import GLib

    context = GLib.MainContext.default()
    end = time.monotonic() + timeout
    while True:
        while context.iteration(False):
            pass
        if condition():
            return True
        if time.monotonic() >= end:
            return False
        time.sleep(0.02)


def describe(obj):
    import pyatspi

    states = sorted(pyatspi.stateToString(s) for s in obj.getState().getStates())
    return "%s '%s' %s" % (obj.getRoleName(), obj.name, " ".join(states))


def tree(obj, depth=0):
    lines = ["  " * depth + describe(obj)]
    for child in obj:
        lines += tree(child, depth + 1)
    return lines


def find(root, role_name, name):
    if root.getRoleName() == role_name and root.name == name:
        return root
    for child in root:
        found = find(child, role_name, name)
        if found is not None:
            return found
    return None


class Events:
    """Every event of the given kinds from now on, as (type, role, name, detail1)."""

    def __init__(self, *kinds):
        import pyatspi

        self.seen = []
        self.kinds = kinds
        pyatspi.Registry.registerEventListener(self.on_event, *kinds)

    def on_event(self, event):
        try:
            self.seen.append((event.type, event.source.getRoleName(), event.source.name, event.detail1))
        except Exception:  # the source may be gone already
            self.seen.append((event.type, None, None, event.detail1))

    def close(self):
        import pyatspi

        pyatspi.Registry.deregisterEventListener(self.on_event, *self.kinds)


MAIN_WINDOW = [
    "frame 'Morvello' active enabled sensitive showing visible",
    "  panel '' enabled sensitive showing visible",
    "    image 'Bubbles' enabled sensitive showing visible",
    "  push button 'Stretch more' enabled focusable sensitive showing visible",
    "  push button 'Stretch less' enabled focusable sensitive showing visible",
    "  push button 'Close Morvello' enabled focusable sensitive showing visible",
    "  combo box 'Bubbles' collapsed enabled expandable focusable focused sensitive showing visible",
    "    menu '' enabled sensitive",
    "      menu item 'Bubbles' enabled selectable selected sensitive",
    "      menu item 'Carved Stone' enabled selectable sensitive",
    "      menu item 'Circles' enabled selectable sensitive",
    "  image 'Bubbles' enabled sensitive",
    "  image 'Carved Stone' enabled sensitive",
    "  image 'Circles' enabled sensitive",
    "  label 'Select bitmap to stretch:' enabled sensitive showing visible",
    "  push button 'Max. stretch' enabled focusable sensitive showing visible",
    "  push button 'Min. stretch' enabled focusable sensitive showing visible",
    "  push button 'About Morvello' enabled focusable sensitive showing visible",
]

ABOUT_BOX_HIDDEN = [
    "dialog 'About Morvello' enabled sensitive",
    "  panel '' enabled visible",
    "    image 'Program icon' enabled visible",
    "    label 'Morvello' enabled visible",
    "    label 'Version 1.0 Final' enabled visible",
    "    label 'Written by the Morvello developers as a small study of stretch.' enabled visible",
    "    label 'Stretch the texture two pixels at a time, or let it run to its largest or smallest size. "
    "Pick another texture from the list at any time.' enabled visible",
    "  push button 'OK' enabled focusable is default visible",
]


class ProgramTest(unittest.TestCase):
    """Each test has a program of its own, started afresh and ended after it: no test depends on
    another's steps. The program is ready once both windows are on the bus and the main window is
    active."""

    def setUp(self):
        import pyatspi

        self.program = subprocess.Popen([PROGRAM], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(end, self.program)
        self.app = None

        def found():
            # By the process: a program of an earlier test may still be leaving the registry.
            for app in pyatspi.Registry.getDesktop(0):
                try:
                    if app is not None and app.get_process_id() == self.program.pid and app.childCount == 2:
                        self.app = app
                        return app[0].getState().contains(pyatspi.STATE_ACTIVE)
                except Exception:  # an application that has just left
                    continue
            return False

        if not pump(found, timeout=20):
            raise AssertionError("the program never showed on the accessibility bus with its main window active")
        self.main = self.app[0]
        self.about = self.app[1]


class ScreenReaderView(ProgramTest):
    """What a screen reader reads and does with each window."""

    def button(self, window, name):
        found = find(window, "push button", name)
        self.assertIsNotNone(found, "no push button '%s'" % name)
        return found

    def image(self):
        return self.main[0][0]

    def run_to_the_maximum(self):
        self.assertTrue(self.button(self.main, "Max. stretch").queryAction().doAction(0))
        self.assertTrue(pump(lambda: extents(self.image())[2:] == (149, 149)),
                        "the image stopped at %s" % (extents(self.image()),))

    def test_every_role_name_and_state_of_both_windows(self):
        self.assertEqual(self.app.getRoleName(), "application")
        self.assertEqual(tree(self.main), MAIN_WINDOW)
        self.assertEqual(tree(self.about), ABOUT_BOX_HIDDEN)
        self.assertEqual(self.app.get_toolkit_name(), "Morvello toolkit")
        label = find(self.main, "label", "Select bitmap to stretch:")
        self.assertEqual(label.queryText().getText(0, -1), "Select bitmap to stretch:")
        self.assertEqual(label.queryText().characterCount, 25)

    def test_tab_moves_the_focus_and_names_the_new_button(self):
        import pyatspi

        events = Events("object:state-changed:focused")
        try:
            key("Tab")
            gained = lambda: [e for e in events.seen if e[3] == 1]
            self.assertTrue(pump(lambda: gained()), "no focus event after Tab")
            self.assertEqual(gained()[-1][1:3], ("push button", "Stretch more"))
            self.assertTrue(self.button(self.main, "Stretch more").getState().contains(pyatspi.STATE_FOCUSED))
            key("shift+Tab")
            self.assertTrue(pump(lambda: gained()[-1][1:3] == ("combo box", "Bubbles")), str(events.seen))
        finally:
            events.close()

    def test_pressing_max_stretch_runs_the_animation_to_149(self):
        import pyatspi

        button = self.button(self.main, "Max. stretch")
        action = button.queryAction()
        self.assertEqual([action.getName(i) for i in range(action.nActions)], ["press"])
        self.assertEqual(action.getKeyBinding(0), "<Alt>x")
        self.assertIn("keyshortcuts:Alt+X", button.getAttributes())
        self.assertEqual(extents(self.image())[2:], (41, 41))
        self.assertTrue(action.doAction(0))
        self.assertTrue(pump(lambda: extents(self.image())[3] == 149),
                        "the image stopped at %s" % (extents(self.image()),))
        x, y, w, h = extents(self.image())
        self.assertEqual(w, 149)
        panel = extents(self.main[0])
        self.assertEqual((x - panel[0], y - panel[1]), (2, 2))

        # On the screen: inside the panel's bevel, every pixel that is not the panel's face lies in the
        # image's extents, and the image reaches each of its edges.
        def drawn():
            pixel, _, _ = screenshot()
            face = pixel(panel[0] + 1, panel[1] + 1)
            xs, ys = [], []
            for py in range(panel[1] + 1, panel[1] + panel[3] - 1):
                for px in range(panel[0] + 1, panel[0] + panel[2] - 1):
                    if pixel(px, py) != face:
                        xs.append(px)
                        ys.append(py)
            return xs and (min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)

        self.assertTrue(pump(lambda: drawn() == (x, y, 149, 149), timeout=5), "drawn at %s" % (drawn(),))

    def test_a_question_at_the_limit_is_a_modal_dialog_with_yes_and_no(self):
        import pyatspi

        self.run_to_the_maximum()
        events = Events("window:activate", "object:children-changed")
        try:
            self.assertTrue(self.button(self.main, "Stretch more").queryAction().doAction(0))
            self.assertTrue(pump(lambda: self.app.childCount == 3), "no question box")
            question = self.app[2]
            self.assertEqual(question.getRoleName(), "dialog")
            self.assertEqual(question.name, "Stretch Error")
            states = question.getState()
            for state in (pyatspi.STATE_MODAL, pyatspi.STATE_ACTIVE, pyatspi.STATE_SHOWING):
                self.assertTrue(states.contains(state), pyatspi.stateToString(state))
            buttons = [c.name for c in question if c.getRoleName() == "push button"]
            self.assertEqual(buttons, ["Yes", "No"])
            self.assertFalse(self.main.getState().contains(pyatspi.STATE_SENSITIVE))
            self.assertTrue(pump(lambda: ("window:activate", "dialog", "Stretch Error", 0) in events.seen))
            no = find(question, "push button", "No")
            self.assertTrue(no.queryAction().doAction(0))
            self.assertTrue(pump(lambda: self.app.childCount == 2), "the question stayed")
            self.assertTrue(pump(lambda: self.main.getState().contains(pyatspi.STATE_ACTIVE)))
            self.assertTrue(self.main.getState().contains(pyatspi.STATE_SENSITIVE))
            self.assertEqual(extents(self.image())[2:], (149, 149))
        finally:
            events.close()

    def test_the_about_box_becomes_active_over_an_insensitive_main_window(self):
        import pyatspi

        events = Events("window:activate", "window:deactivate", "object:state-changed:sensitive")
        try:
            self.assertTrue(self.button(self.main, "About Morvello").queryAction().doAction(0))
            self.assertTrue(pump(lambda: ("window:activate", "dialog", "About Morvello", 0) in events.seen),
                            str(events.seen))
            self.assertIn(("window:deactivate", "frame", "Morvello", 0), events.seen)
            self.assertIn(("object:state-changed:sensitive", "frame", "Morvello", 0), events.seen)
            self.assertTrue(self.about.getState().contains(pyatspi.STATE_ACTIVE))
            self.assertFalse(self.main.getState().contains(pyatspi.STATE_SENSITIVE))
            self.assertFalse(self.main.getState().contains(pyatspi.STATE_ACTIVE))
            self.assertFalse(self.button(self.main, "Max. stretch").getState().contains(pyatspi.STATE_SENSITIVE))
            # The main window takes no press while the box is open.
            self.assertFalse(self.button(self.main, "Min. stretch").queryAction().doAction(0))
            self.assertTrue(self.button(self.about, "OK").getState().contains(pyatspi.STATE_FOCUSED))
            key("Return")
            self.assertTrue(pump(lambda: self.main.getState().contains(pyatspi.STATE_ACTIVE)))
            self.assertTrue(self.main.getState().contains(pyatspi.STATE_SENSITIVE))
            self.assertFalse(self.about.getState().contains(pyatspi.STATE_SHOWING))
        finally:
            events.close()

    def test_the_list_selects_another_texture_at_the_same_size(self):
        import pyatspi

        self.run_to_the_maximum()
        events = Events("object:property-change:accessible-name")
        try:
            items = self.main[4][0]
            selection = items.querySelection()
            self.assertEqual(selection.nSelectedChildren, 1)
            self.assertEqual(selection.getSelectedChild(0).name, "Bubbles")
            self.assertTrue(selection.selectChild(2))
            self.assertTrue(pump(lambda: self.image().name == "Circles"), str(events.seen))
            self.assertTrue(selection.isChildSelected(2))
            self.assertIn(("object:property-change:accessible-name", "image", "Circles", 0), events.seen)
            self.assertEqual(extents(self.image())[2:], (149, 149))
        finally:
            events.close()


def wakeups(pid):
    """How often the process's threads went to sleep of their own accord so far."""
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        with open("/proc/%d/task/%s/status" % (pid, task)) as status:
            for line in status:
                if line.startswith("voluntary_ctxt_switches:"):
                    total += int(line.split(":")[1])
    return total


def maps_libsystemd(pid):
    """Whether the process has the D-Bus client's library mapped."""
    with open("/proc/%d/maps" % pid) as maps:
        return any(os.path.basename(line.split()[-1]).startswith("libsystemd.so") for line in maps)


class IdleCost(ProgramTest):
    """What being readable costs while idle: no wake-ups with a bus."""

    def test_an_idle_program_on_the_bus_does_not_wake_up(self):
        pid = self.program.pid
        wait_for(lambda: maps_libsystemd(pid), "the program to join the bus")
        # Settled once it answers a call: the registry and the window manager are done with it.
        import pyatspi

        desktop = pyatspi.Registry.getDesktop(0)
        self.assertTrue(pump(lambda: any(a is not None and a.name == "Morvello" for a in desktop)))
        time.sleep(0.5)
        before = wakeups(pid)
        time.sleep(3)
        self.assertLessEqual(wakeups(pid) - before, 2, "the loop wakes up while idle")


class WithoutABus(unittest.TestCase):
    """What being readable costs without a bus: nothing."""

    def test_without_a_session_bus_nothing_more_is_loaded(self):
        env = dict(os.environ)
        env.pop("DBUS_SESSION_BUS_ADDRESS")
        program = subprocess.Popen([PROGRAM], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            def shown():
                found = subprocess.run(["xdotool", "search", "--pid", str(program.pid), "--name", "^Morvello$"],
                                       env=env, capture_output=True)
                return found.returncode == 0

            wait_for(shown, "the program's window")
            self.assertFalse(maps_libsystemd(program.pid))
            self.assertIsNone(program.poll())
        finally:
            program.terminate()
            program.wait(timeout=10)


class UnrulyClient(ProgramTest):
    """Calls no screen reader makes: each gets an error, and the program goes on answering."""

    def setUp(self):
        super().setUp()
        from gi.repository import Gio, GLib

        session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                    GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
        self.bus = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)
        self.addCleanup(self.bus.close_sync, None)
        apps = self.bus.call_sync("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root",
                                  "org.a11y.atspi.Accessible", "GetChildren", None, GLib.VariantType("(a(so))"),
                                  Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
        self.name = None
        for name, _ in apps:
            try:
                pid = self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                         "GetConnectionUnixProcessID", GLib.Variant("(s)", (name,)),
                                         GLib.VariantType("(u)"), Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
            except GLib.Error:  # an application that has just left
                continue
            if pid == self.program.pid:
                self.name = name
        if self.name is None:
            raise AssertionError("the program is not in the registry")

    def call(self, path, interface, member, args=None):
        from gi.repository import Gio

        return self.bus.call_sync(self.name, path, interface, member, args, None, Gio.DBusCallFlags.NONE, 5000, None)

    def error_of(self, *call):
        from gi.repository import Gio, GLib

        try:
            self.call(*call)
        except GLib.Error as error:
            return Gio.DBusError.get_remote_error(error)
        self.fail("no error for %s" % (call,))

    def test_unknown_paths_wrong_types_and_missing_interfaces_are_errors(self):
        from gi.repository import GLib

        acc = "org.a11y.atspi.Accessible"
        cases = [
            (("/org/a11y/atspi/accessible/999999", acc, "GetRole"), "org.freedesktop.DBus.Error.UnknownObject"),
            (("/org/a11y/atspi/accessible/abc", acc, "GetRole"), "org.freedesktop.DBus.Error.UnknownObject"),
            (("/org/a11y/atspi/accessible/99999999999999999999", acc, "GetRole"),
             "org.freedesktop.DBus.Error.UnknownObject"),
            (("/org/a11y/atspi/accessible/root", acc, "GetChildAtIndex", GLib.Variant("(s)", ("zero",))),
             "org.freedesktop.DBus.Error.InvalidArgs"),
            (("/org/a11y/atspi/accessible/root", acc, "GetChildAtIndex"), "org.freedesktop.DBus.Error.InvalidArgs"),
            (("/org/a11y/atspi/accessible/root", acc, "NoSuchMethod"), "org.freedesktop.DBus.Error.UnknownMethod"),
            (("/org/a11y/atspi/accessible/root", "org.a11y.atspi.Action", "DoAction", GLib.Variant("(i)", (0,))),
             "org.freedesktop.DBus.Error.UnknownMethod"),
        ]
        for call, expected in cases:
            self.assertEqual(self.error_of(*call), expected, call)
        children = self.call("/org/a11y/atspi/accessible/root", acc, "GetChildren").unpack()[0]
        frame = children[0][1]
        self.assertEqual(
            self.error_of(frame, "org.a11y.atspi.Component", "GetExtents", GLib.Variant("(u)", (7,))),
            "org.freedesktop.DBus.Error.InvalidArgs")
        out_of_range = self.call("/org/a11y/atspi/accessible/root", acc, "GetChildAtIndex",
                                 GLib.Variant("(i)", (-5,))).unpack()[0]
        self.assertEqual(out_of_range[1], "/org/a11y/atspi/null")

    def test_a_flood_of_calls_leaves_the_program_answering(self):
        from gi.repository import Gio, GLib

        answered = [0]
        flood = 3000

        def done(bus, result):
            try:
                bus.call_finish(result)
            except GLib.Error:
                pass
            answered[0] += 1

        for i in range(flood):
            path = "/org/a11y/atspi/accessible/root" if i % 2 else "/org/a11y/atspi/accessible/%d" % i
            self.bus.call(self.name, path, "org.a11y.atspi.Accessible", "GetChildren", None, None,
                          Gio.DBusCallFlags.NONE, 20000, None, done)
        self.assertTrue(pump(lambda: answered[0] == flood, timeout=20), "%d of %d answered" % (answered[0], flood))
        role = self.call("/org/a11y/atspi/accessible/root", "org.a11y.atspi.Accessible", "GetRole").unpack()[0]
        self.assertEqual(role, 75)
        self.assertIsNone(self.program.poll(), "the program ended")


def missing():
    """What this test needs and does not find here, or None."""
    if not os.environ.get("DISPLAY"):
        return "no X display (run it through scripts/with-display)"
    for tool in ("dbus-daemon", "xdotool", "xwd"):
        if shutil.which(tool) is None:
            return tool + " is not installed"
    try:
        import gi

        gi.require_version("Atspi", "2.0")
        import pyatspi  # noqa: F401
    except (ImportError, ValueError) as error:
        return "pyatspi cannot be loaded: %s" % error
    return None


if __name__ == "__main__":
    # pyatspi reaches libatspi through calls that newer versions mark as deprecated.
    warnings.simplefilter("ignore")
    PROGRAM = sys.argv.pop(1)
    why = missing()
    if why:
        print("skipped: " + why, file=sys.stderr)
        sys.exit(SKIPPED)
    unittest.main(verbosity=2, warnings="ignore")
