#!/usr/bin/python3
"""What a screen reader's own commands need of the program, tried through pyatspi as Orca does: keys
offered to its listener first, the window and focus told at start and whenever the user comes back,
labels read by line, word and sentence where they are drawn, and the list named by its label.

Usage: scripts/with-display --window-manager openbox -- atspi_reader_e2e_test.py <program>
Exits 77 (skipped), saying why, when a tool it needs is missing.
"""
import os
import subprocess
import sys
import tempfile
import unittest
import warnings

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atspi_e2e_test as base  # noqa: E402
from atspi_e2e_test import Events, end, find, key, pump, wait_for  # noqa: E402

LISTENER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "key_listener.py")


def setUpModule():
    base.setUpModule()


def tearDownModule():
    base.tearDownModule()


class KeyListener:
    """The listener process and what it heard."""

    def __init__(self, test, mode):
        handle, self.log = tempfile.mkstemp(prefix="morvello-keys-")
        os.close(handle)
        test.addCleanup(os.unlink, self.log)
        self.process = subprocess.Popen([sys.executable, LISTENER, self.log, mode], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        test.addCleanup(end, self.process)
        wait_for(lambda: "ready" in self.heard(), "the key listener to register")

    def heard(self):
        with open(self.log) as log:
            return log.read().split("\n")

    def wait_until_the_program_offers_keys(self):
        """The program learns of a new listener from the registry a moment later: until a key
        reaches the listener, Shift is pressed again (it does nothing in the program)."""

        def offered():
            key("shift")
            return pump(lambda: "press Shift_L" in self.heard(), timeout=0.5)

        wait_for(offered, "the program to offer its keys to the listener")


class KeysFirst(base.ProgramTest):
    """Keys go to the screen reader's listener before the program acts on them."""

    def question(self):
        yes = None
        max_stretch = find(self.main, "push button", "Max. stretch")
        self.assertTrue(max_stretch.queryAction().doAction(0))
        image = self.main[0][0]
        self.assertTrue(pump(lambda: base.extents(image)[2:] == (149, 149)), "the run stopped short")
        self.assertTrue(find(self.main, "push button", "Stretch more").queryAction().doAction(0))
        self.assertTrue(pump(lambda: self.app.childCount == 3), "no question box")
        question = self.app[2]
        yes = find(question, "push button", "Yes")
        import pyatspi

        self.assertTrue(pump(lambda: yes.getState().contains(pyatspi.STATE_FOCUSED)))
        return question

    def test_a_listener_keeps_keypad_enter_and_the_question_stays_open(self):
        import pyatspi

        listener = KeyListener(self, "keep-kp-enter")
        listener.wait_until_the_program_offers_keys()
        question = self.question()
        key("KP_Enter")
        self.assertTrue(pump(lambda: "release KP_Enter" in listener.heard()), "the listener never heard it")
        # Keys keep their order: once Tab has moved the focus, keypad Enter has been dealt with.
        key("Tab")
        no = find(question, "push button", "No")
        self.assertTrue(pump(lambda: no.getState().contains(pyatspi.STATE_FOCUSED)), "Tab did not reach the box")
        self.assertEqual(self.app.childCount, 3, "keypad Enter answered the question")
        self.assertIn("press Tab", listener.heard())

    def test_a_listener_that_never_answers_does_not_hold_the_keyboard(self):
        import pyatspi

        listener = KeyListener(self, "hang")
        listener.wait_until_the_program_offers_keys()  # the listener hangs from here on
        button = find(self.main, "push button", "Stretch more")
        key("Tab")
        self.assertTrue(pump(lambda: button.getState().contains(pyatspi.STATE_FOCUSED)),
                        "Tab waited for a listener that never answers")
        key("shift+Tab")
        combo = find(self.main, "combo box", "Bubbles")
        self.assertTrue(pump(lambda: combo.getState().contains(pyatspi.STATE_FOCUSED)))
        self.assertEqual(listener.process.poll(), None, "the listener is still hanging")


class NobodyListening(base.ProgramTest):
    """Without a key listener the program asks the registry nothing about its keys."""

    def test_keys_are_offered_only_once_a_listener_registers(self):
        import pyatspi
        from gi.repository import Gio, GLib

        session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                    GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
        handle, watched = tempfile.mkstemp(prefix="morvello-monitor-")
        os.close(handle)
        self.addCleanup(os.unlink, watched)
        with open(watched, "w") as out:
            monitor = subprocess.Popen(["dbus-monitor", "--address", address,
                                        "type='method_call',member='NotifyListenersSync'"],
                                       stdout=out, stderr=subprocess.DEVNULL)
        self.addCleanup(end, monitor)
        calls = lambda: open(watched).read().count("member=NotifyListenersSync")
        wait_for(lambda: "NameAcquired" in open(watched).read(), "the bus monitor")

        button = find(self.main, "push button", "Stretch more")
        key("Tab")
        self.assertTrue(pump(lambda: button.getState().contains(pyatspi.STATE_FOCUSED)))
        key("shift+Tab")
        combo = find(self.main, "combo box", "Bubbles")
        self.assertTrue(pump(lambda: combo.getState().contains(pyatspi.STATE_FOCUSED)))
        asked_before = calls()

        # The monitor does see the calls, once there is someone to ask.
        KeyListener(self, "keep-kp-enter").wait_until_the_program_offers_keys()
        wait_for(lambda: calls() > asked_before, "the monitor to see a key offered")
        self.assertEqual(asked_before, 0, "keys were offered while nobody listened")


class Announced(unittest.TestCase):
    """A screen reader hears the active window and the focused control when the program joins the
    bus, and again each time the user comes back to it."""

    KINDS = ("window:activate", "window:deactivate", "focus:", "object:state-changed:focused")

    def setUp(self):
        self.events = Events(*self.KINDS)
        self.addCleanup(self.events.close)
        self.program = subprocess.Popen([base.PROGRAM], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(end, self.program)

    def seen(self, *event):
        return event in self.events.seen

    def window_of(self, pid):
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(pid), "--name", "^Morvello$"],
                               capture_output=True, text=True, check=True)
        return found.stdout.split()[0]

    def test_the_window_and_focus_at_start_and_after_another_program_had_the_keyboard(self):
        self.assertTrue(pump(lambda: self.seen("window:activate", "frame", "Morvello", 0), timeout=20),
                        str(self.events.seen))
        self.assertTrue(pump(lambda: self.seen("object:state-changed:focused", "combo box", "Bubbles", 1)),
                        str(self.events.seen))
        window = self.window_of(self.program.pid)

        # Another program takes the keyboard, then the user comes back.
        # (The program again, off the bus, stands in for any other program.)
        alone = {k: v for k, v in os.environ.items() if k != "DBUS_SESSION_BUS_ADDRESS"}
        other = subprocess.Popen([base.PROGRAM], env=alone, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(end, other)
        del self.events.seen[:]
        self.assertTrue(pump(lambda: self.seen("window:deactivate", "frame", "Morvello", 0)), "no deactivate")
        import pyatspi

        app = next(a for a in pyatspi.Registry.getDesktop(0)
                   if a is not None and a.get_process_id() == self.program.pid)
        self.assertFalse(app[0].getState().contains(pyatspi.STATE_ACTIVE))
        subprocess.run(["xdotool", "windowactivate", "--sync", window], check=True)
        self.assertTrue(pump(lambda: self.seen("window:activate", "frame", "Morvello", 0)), str(self.events.seen))
        self.assertTrue(pump(lambda: self.seen("object:state-changed:focused", "combo box", "Bubbles", 1)),
                        str(self.events.seen))
        order = [e[0] for e in self.events.seen if e[1] == "frame"]
        self.assertEqual(order[:2], ["window:deactivate", "window:activate"])
        self.assertTrue(app[0].getState().contains(pyatspi.STATE_ACTIVE))


class ReadByLine(base.ProgramTest):
    """The About box's wrapped labels read by line, word and sentence, where they are drawn."""

    COMMENTS = ("Stretch the texture two pixels at a time, or let it run to its largest or smallest size. "
                "Pick another texture from the list at any time.")

    def open_about_box(self):
        import pyatspi

        self.assertTrue(find(self.main, "push button", "About Morvello").queryAction().doAction(0))
        self.assertTrue(pump(lambda: self.about.getState().contains(pyatspi.STATE_SHOWING)))

    def lines(self, text):
        import pyatspi

        lines, offset = [], 0
        while offset < text.characterCount:
            line, start, end = text.getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_LINE_START)
            self.assertEqual(start, offset)
            lines.append((line, start, end))
            offset = end
        return lines

    def test_wrapped_labels_read_line_by_line_where_they_are_drawn(self):
        import pyatspi

        self.open_about_box()
        label = find(self.about, "label", self.COMMENTS)
        text = label.queryText()
        lines = self.lines(text)
        self.assertEqual(len(lines), 3, lines)
        self.assertEqual("".join(line for line, _, _ in lines), self.COMMENTS)
        box = base.extents(label)
        pixel, _, _ = base.screenshot()
        face = pixel(box[0] - 2, box[1] - 2)
        rows = []
        for number, (line, start, end) in enumerate(lines):
            x, y, w, h = text.getRangeExtents(start, end, pyatspi.DESKTOP_COORDS)
            self.assertEqual((x, y), (box[0], box[1] + 13 * number), line)
            self.assertEqual(h, 13)
            rows.append((y, y + h, x, x + w))
            inked = [(px, py) for py in range(y, y + h) for px in range(x, x + w) if pixel(px, py) != face]
            self.assertTrue(inked, "no text drawn where line %d is said to be" % number)
        # Every pixel of text in the label lies in one of the lines' extents.
        for py in range(box[1], box[1] + box[3]):
            for px in range(box[0], box[0] + box[2]):
                if pixel(px, py) != face:
                    self.assertTrue(any(top <= py < bottom and left <= px < right
                                        for top, bottom, left, right in rows), (px, py))
        # A character's extents and the offset at its centre agree.
        for offset in (0, lines[1][1], lines[2][2] - 1):
            cx, cy, cw, ch = text.getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)
            self.assertEqual(text.getOffsetAtPoint(cx + cw // 2, cy + ch // 2, pyatspi.DESKTOP_COORDS), offset)
        window = base.extents(self.about)
        self.assertEqual(text.getRangeExtents(0, 1, pyatspi.WINDOW_COORDS)[:2],
                         (box[0] - window[0], box[1] - window[1]))

    def test_words_and_sentences(self):
        import pyatspi

        self.open_about_box()
        text = find(self.about, "label", self.COMMENTS).queryText()
        self.assertEqual(text.getTextAtOffset(2, pyatspi.TEXT_BOUNDARY_WORD_START), ("Stretch ", 0, 8))
        self.assertEqual(text.getTextAfterOffset(2, pyatspi.TEXT_BOUNDARY_WORD_START), ("the ", 8, 12))
        self.assertEqual(text.getTextBeforeOffset(9, pyatspi.TEXT_BOUNDARY_WORD_START), ("Stretch ", 0, 8))
        self.assertEqual(text.getStringAtOffset(9, pyatspi.TEXT_GRANULARITY_WORD), ("the", 8, 11))
        first = self.COMMENTS.index("Pick")
        self.assertEqual(text.getTextAtOffset(3, pyatspi.TEXT_BOUNDARY_SENTENCE_START),
                         (self.COMMENTS[:first], 0, first))
        self.assertEqual(text.getTextAfterOffset(3, pyatspi.TEXT_BOUNDARY_SENTENCE_START),
                         (self.COMMENTS[first:], first, len(self.COMMENTS)))
        self.assertEqual(text.getStringAtOffset(first + 2, pyatspi.TEXT_GRANULARITY_SENTENCE),
                         (self.COMMENTS[first:], first, len(self.COMMENTS)))
        line, start, end = text.getStringAtOffset(0, pyatspi.TEXT_GRANULARITY_LINE)
        self.assertEqual(start, 0)
        self.assertFalse(line.endswith(" "), "a line as drawn, without the space where it broke")


class ClosedList(base.ProgramTest):
    def test_a_choice_in_the_closed_list_is_the_combo_boxs_own(self):
        import pyatspi

        events = Events("object:selection-changed", "object:state-changed:focused")
        self.addCleanup(events.close)
        combo = find(self.main, "combo box", "Bubbles")
        key("Down")
        self.assertTrue(pump(lambda: ("object:selection-changed", "combo box", "Carved Stone", 0) in events.seen),
                        str(events.seen))
        self.assertEqual(combo.name, "Carved Stone")
        chosen = combo.querySelection().getSelectedChild(0)
        self.assertEqual((chosen.getRoleName(), chosen.name), ("menu item", "Carved Stone"))
        self.assertFalse(chosen.getState().contains(pyatspi.STATE_SHOWING), "the closed list is off the screen")
        self.assertFalse([e for e in events.seen if e[1] != "combo box"], "nothing else took the focus")


class Labelled(base.ProgramTest):
    def test_the_list_is_labelled_by_the_label_beside_it(self):
        import pyatspi

        label = find(self.main, "label", "Select bitmap to stretch:")
        combo = find(self.main, "combo box", "Bubbles")

        def related(obj, kind):
            return [r.getTarget(i) for r in obj.getRelationSet() if r.getRelationType() == kind
                    for i in range(r.getNTargets())]

        self.assertEqual([t.name for t in related(label, pyatspi.RELATION_LABEL_FOR)], ["Bubbles"])
        self.assertEqual([(t.getRoleName(), t.name) for t in related(combo, pyatspi.RELATION_LABELLED_BY)],
                         [("label", "Select bitmap to stretch:")])
        images = [c for c in self.main if c.getRoleName() == "image"] + [self.main[0][0]]
        self.assertEqual(sorted({i.description for i in images}), ["Bubbles", "Carved Stone", "Circles"])


if __name__ == "__main__":
    warnings.simplefilter("ignore")
    base.PROGRAM = sys.argv.pop(1)
    why = base.missing()
    if why:
        print("skipped: " + why, file=sys.stderr)
        sys.exit(base.SKIPPED)
    unittest.main(verbosity=2, warnings="ignore")
