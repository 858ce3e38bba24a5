#!/usr/bin/python3
"""The program as a screen reader sees it: under a private Xvfb, a private session bus and Debian's
at-spi2-core, read through pyatspi, the library Orca reads with.

Usage: atspi_e2e_test.py <program>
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
SESSION = None


class Session:
    """Xvfb, a session bus, a window manager and the program, each its own process."""

    def __init__(self, program):
        self.processes = []
        self.home = tempfile.mkdtemp(prefix="morvello-atspi-")
        env = dict(os.environ)
        for name in ("AT_SPI_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "WAYLAND_DISPLAY"):
            env.pop(name, None)
        env["HOME"] = self.home
        self.env = env
        read, write = os.pipe()
        self.start(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                   pass_fds=(write,))
        os.close(write)
        env["DISPLAY"] = ":" + self.read_line(read, "Xvfb")
        os.close(read)
        read, write = os.pipe()
        self.start(["dbus-daemon", "--session", "--nofork", "--print-address=%d" % write], pass_fds=(write,))
        os.close(write)
        env["DBUS_SESSION_BUS_ADDRESS"] = self.read_line(read, "dbus-daemon")
        os.close(read)
        self.start(["openbox"])
        self.wait_for(lambda: subprocess.run(["wmctrl", "-m"], env=env, capture_output=True).returncode == 0,
                      "openbox to manage the display")
        self.program = self.start([program])
        os.environ.update({k: env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "HOME")})

    def start(self, argv, pass_fds=()):
        process = subprocess.Popen(argv, env=self.env, pass_fds=pass_fds, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, start_new_session=True)
        self.processes.append(process)
        return process

    @staticmethod
    def read_line(fd, what, timeout=20):
        data = b""
        end = time.monotonic() + timeout
        while not data.endswith(b"\n"):
            ready, _, _ = select.select([fd], [], [], max(0.0, end - time.monotonic()))
            if not ready:
                raise RuntimeError(what + " did not start")
            chunk = os.read(fd, 256)
            if not chunk:
                raise RuntimeError(what + " ended at start")
            data += chunk
        return data.decode().strip()

    @staticmethod
    def wait_for(condition, what, timeout=20):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if condition():
                return
            time.sleep(0.05)
        raise AssertionError("timed out waiting for " + what)

    def activate_program(self):
        """Activates the program's main window, as a click on it would."""
        found = subprocess.run(["xdotool", "search", "--pid", str(self.program.pid), "--name", "^Morvello$"],
                               env=self.env, capture_output=True, text=True, check=True)
        subprocess.run(["xdotool", "windowactivate", "--sync", found.stdout.split()[0]], env=self.env, check=True)

    def key(self, *keys):
        subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], env=self.env, check=True)

    def screenshot(self):
        """The root window as rows of (r, g, b)."""
        data = subprocess.run(["xwd", "-root", "-silent"], env=self.env, check=True, capture_output=True).stdout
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

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                os.killpg(process.pid, signal.SIGTERM)
        for process in reversed(self.processes):
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
        shutil.rmtree(self.home, ignore_errors=True)


def setUpModule():
    global SESSION
    SESSION = Session(PROGRAM)


def tearDownModule():
    SESSION.close()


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
    "    list '' enabled sensitive",
    "      list item 'Bubbles' enabled selectable selected sensitive",
    "      list item 'Carved Stone' enabled selectable sensitive",
    "      list item 'Circles' enabled selectable sensitive",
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


class ScreenReaderView(unittest.TestCase):
    """One program for the whole class, driven step by step in the order of the tests' names."""

    @classmethod
    def setUpClass(cls):
        import pyatspi

        cls.app = None

        def found():
            desktop = pyatspi.Registry.getDesktop(0)
            cls.app = next((a for a in desktop if a is not None and a.name == "Morvello"), None)
            return cls.app is not None and cls.app.childCount == 2

        if not pump(found, timeout=20):
            raise AssertionError("no application 'Morvello' on the accessibility bus")
        cls.main = cls.app[0]
        cls.about = cls.app[1]
        # Another program may have had the focus a moment ago (Cost starts one): the window manager gives
        # it back, or the user would click the window.
        if not pump(lambda: cls.main.getState().contains(pyatspi.STATE_ACTIVE), timeout=3):
            SESSION.activate_program()
            if not pump(lambda: cls.main.getState().contains(pyatspi.STATE_ACTIVE)):
                raise AssertionError("the main window never became active")

    def button(self, window, name):
        found = find(window, "push button", name)
        self.assertIsNotNone(found, "no push button '%s'" % name)
        return found

    def image(self):
        return self.main[0][0]

    def test_1_every_role_name_and_state_of_both_windows(self):
        self.assertEqual(self.app.getRoleName(), "application")
        self.assertEqual(tree(self.main), MAIN_WINDOW)
        self.assertEqual(tree(self.about), ABOUT_BOX_HIDDEN)
        self.assertEqual(self.app.get_toolkit_name(), "Morvello toolkit")
        label = find(self.main, "label", "Select bitmap to stretch:")
        self.assertEqual(label.queryText().getText(0, -1), "Select bitmap to stretch:")
        self.assertEqual(label.queryText().characterCount, 25)

    def test_2_tab_moves_the_focus_and_names_the_new_button(self):
        import pyatspi

        events = Events("object:state-changed:focused")
        try:
            SESSION.key("Tab")
            gained = lambda: [e for e in events.seen if e[3] == 1]
            self.assertTrue(pump(lambda: gained()), "no focus event after Tab")
            self.assertEqual(gained()[-1][1:3], ("push button", "Stretch more"))
            self.assertTrue(self.button(self.main, "Stretch more").getState().contains(pyatspi.STATE_FOCUSED))
            SESSION.key("shift+Tab")
            self.assertTrue(pump(lambda: gained()[-1][1:3] == ("combo box", "Bubbles")), str(events.seen))
        finally:
            events.close()

    def test_3_pressing_max_stretch_runs_the_animation_to_149(self):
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
            pixel, _, _ = SESSION.screenshot()
            face = pixel(panel[0] + 1, panel[1] + 1)
            xs, ys = [], []
            for py in range(panel[1] + 1, panel[1] + panel[3] - 1):
                for px in range(panel[0] + 1, panel[0] + panel[2] - 1):
                    if pixel(px, py) != face:
                        xs.append(px)
                        ys.append(py)
            return xs and (min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)

        self.assertTrue(pump(lambda: drawn() == (x, y, 149, 149), timeout=5), "drawn at %s" % (drawn(),))

    def test_4_a_question_is_a_modal_dialog_with_yes_and_no(self):
        import pyatspi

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

    def test_5_the_about_box_becomes_active_over_an_insensitive_main_window(self):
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
            SESSION.key("Return")
            self.assertTrue(pump(lambda: self.main.getState().contains(pyatspi.STATE_ACTIVE)))
            self.assertTrue(self.main.getState().contains(pyatspi.STATE_SENSITIVE))
            self.assertFalse(self.about.getState().contains(pyatspi.STATE_SHOWING))
        finally:
            events.close()

    def test_6_the_list_selects_another_texture(self):
        import pyatspi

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


class Cost(unittest.TestCase):
    """What being readable costs: nothing without a bus, no wake-ups while idle with one."""

    def test_an_idle_program_on_the_bus_does_not_wake_up(self):
        pid = SESSION.program.pid
        SESSION.wait_for(lambda: maps_libsystemd(pid), "the program to join the bus")
        # Settled once it answers a call: the registry and the window manager are done with it.
        import pyatspi

        desktop = pyatspi.Registry.getDesktop(0)
        self.assertTrue(pump(lambda: any(a is not None and a.name == "Morvello" for a in desktop)))
        time.sleep(0.5)
        before = wakeups(pid)
        time.sleep(3)
        self.assertLessEqual(wakeups(pid) - before, 2, "the loop wakes up while idle")

    def test_without_a_session_bus_nothing_more_is_loaded(self):
        env = dict(SESSION.env)
        env.pop("DBUS_SESSION_BUS_ADDRESS")
        program = subprocess.Popen([PROGRAM], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            def shown():
                found = subprocess.run(["xdotool", "search", "--pid", str(program.pid), "--name", "^Morvello$"],
                                       env=env, capture_output=True)
                return found.returncode == 0

            SESSION.wait_for(shown, "the second program's window")
            self.assertFalse(maps_libsystemd(program.pid))
            self.assertIsNone(program.poll())
        finally:
            program.terminate()
            program.wait(timeout=10)


class UnrulyClient(unittest.TestCase):
    """Calls no screen reader makes: each gets an error, and the program goes on answering."""

    @classmethod
    def setUpClass(cls):
        from gi.repository import Gio, GLib

        session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                    GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
        cls.bus = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)
        apps = cls.bus.call_sync("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root",
                                 "org.a11y.atspi.Accessible", "GetChildren", None, GLib.VariantType("(a(so))"),
                                 Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
        cls.name = None
        for name, path in apps:
            title = cls.bus.call_sync(name, path, "org.freedesktop.DBus.Properties", "Get",
                                      GLib.Variant("(ss)", ("org.a11y.atspi.Accessible", "Name")), None,
                                      Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
            if title == "Morvello":
                cls.name = name
        if cls.name is None:
            raise AssertionError("no application 'Morvello' in the registry")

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
        self.assertIsNone(SESSION.program.poll(), "the program ended")


if __name__ == "__main__":
    # pyatspi reaches libatspi through calls that newer versions mark as deprecated.
    warnings.simplefilter("ignore")
    PROGRAM = sys.argv.pop(1)
    unittest.main(verbosity=2, warnings="ignore")
