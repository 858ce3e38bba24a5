"""The program's page in headless Chromium, driven through the DevTools protocol with real input events:
every screen equal pixel for pixel to the headless capture, the keyboard, the mouse and touch, the
caption drag, the end of the program and its restart, a damaged form description, the page opened from
disk, and the tree that screen readers read."""

import argparse
import base64
import functools
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import png  # noqa: E402
from cdp import Browser  # noqa: E402

OPTIONS = None
SCREENS = None  # folder of the headless captures
CONTROLS = None  # control name: centre in its window's client area


def screen(name):
    return png.read(os.path.join(SCREENS, name))


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class Server:
    """The page's folder on 127.0.0.1, as `scripts/run --web` serves it."""

    def __init__(self, folder):
        handler = functools.partial(QuietHandler, directory=folder)
        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)
        self._thread.start()
        self.address = "http://127.0.0.1:%d/" % self._server.server_address[1]

    def close(self):
        self._server.shutdown()
        self._server.server_close()


# Keys as the protocol sends them: key, code, Windows key code.
KEYS = {"Enter": ("Enter", "Enter", 13), "Tab": ("Tab", "Tab", 9), "ArrowDown": ("ArrowDown", "ArrowDown", 40),
        "Escape": ("Escape", "Escape", 27), "Space": (" ", "Space", 32), "F4": ("F4", "F4", 115)}
ALT, SHIFT = 1, 8
FRAME = (3, 22, 3, 3)  # the page's window frame: left, top, right, bottom


def key_of(name):
    if name in KEYS:
        return KEYS[name]
    return (name.lower(), "Key" + name.upper(), ord(name.upper()))


class Page:
    """The program's page in a browser: its windows, what they show, and input as a user gives it."""

    def __init__(self, browser, url):
        self.browser = browser
        browser.page("Page.enable")
        browser.page("Runtime.enable")
        # Headless Chromium has no window with the focus: as if it had one, so that the page is active.
        browser.page("Emulation.setFocusEmulationEnabled", enabled=True)
        self.ratio = 1
        self.open(url)

    def open(self, url):
        self.browser.page("Page.navigate", url=url)
        if not self.browser.wait_for("document.readyState === 'complete' && !!window.morvello"):
            raise AssertionError("the page did not load")
        self.ratio = self.browser.evaluate("window.devicePixelRatio")

    def windows(self):
        return self.browser.evaluate("morvello.page() ? morvello.page().windows : []") or []

    def window(self, title, timeout=10):
        """The visible window of that title, waited for."""
        deadline = time.monotonic() + timeout
        while True:
            for w in self.windows():
                if w["visible"] and w["title"] == title:
                    return w
            if time.monotonic() > deadline:
                return None
            time.sleep(0.02)

    def gone(self, title, timeout=10):
        deadline = time.monotonic() + timeout
        while any(w["visible"] and w["title"] == title for w in self.windows()):
            if time.monotonic() > deadline:
                return False
            time.sleep(0.02)
        return True

    def outer_rect(self, window, relative_to):
        """The window's frame and client, in the client pixels of another window."""
        scale = self.browser.evaluate("morvello.page().scale")
        left, top, right, bottom = (d * scale for d in FRAME)
        x, y = window["x"] - relative_to["x"], window["y"] - relative_to["y"]
        return (x - left, y - top, x + window["width"] + right, y + window["height"] + bottom)

    def capture(self, window):
        """What the screen shows of the window's client area, in screen pixels."""
        clip = {"x": window["x"] / self.ratio, "y": window["y"] / self.ratio, "width": window["width"] / self.ratio,
                "height": window["height"] / self.ratio, "scale": 1}
        shot = self.browser.page("Page.captureScreenshot", format="png", clip=clip, captureBeyondViewport=False)
        return png.decode(base64.b64decode(shot["data"]))

    def difference(self, title, expected, timeout=10, beneath=None):
        """'' once the window shows the expected pixels; else what differed at the end of the wait. With
        `beneath`, the title of a window over it, only what that window leaves uncovered is compared."""
        deadline = time.monotonic() + timeout
        while True:
            window = self.window(title, timeout=max(deadline - time.monotonic(), 0))
            if window is None:
                return "no window '%s'" % title
            covered = None
            if beneath:
                over = self.window(beneath)
                if over is None:
                    return "no window '%s' over it" % beneath
                covered = self.outer_rect(over, window)
            difference = expected.difference(self.capture(window), covered)
            if not difference or time.monotonic() > deadline:
                return difference
            time.sleep(0.05)

    def keys(self, name, modifiers=0):
        key, code, vk = key_of(name)
        if modifiers & ALT:
            self.browser.page("Input.dispatchKeyEvent", type="rawKeyDown", key="Alt", code="AltLeft",
                              windowsVirtualKeyCode=18, modifiers=ALT)
        for kind in ("rawKeyDown", "keyUp"):
            self.browser.page("Input.dispatchKeyEvent", type=kind, key=key, code=code, windowsVirtualKeyCode=vk,
                              modifiers=modifiers)
        if modifiers & ALT:
            self.browser.page("Input.dispatchKeyEvent", type="keyUp", key="Alt", code="AltLeft",
                              windowsVirtualKeyCode=18, modifiers=0)

    def at(self, window, x, y):
        """A point of the window's client area (96-DPI pixels) in the page's CSS pixels."""
        scale = self.browser.evaluate("morvello.page().scale")
        return ((window["x"] + x * scale) / self.ratio, (window["y"] + y * scale) / self.ratio)

    def mouse(self, kind, x, y, buttons=0):
        params = {"type": kind, "x": x, "y": y}
        if kind in ("mousePressed", "mouseReleased"):
            params.update(button="left", clickCount=1)
        params["buttons"] = buttons
        self.browser.page("Input.dispatchMouseEvent", **params)

    def click(self, x, y):
        self.mouse("mouseMoved", x, y)
        self.mouse("mousePressed", x, y, 1)
        self.mouse("mouseReleased", x, y)

    def tap(self, x, y):
        self.browser.page("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
        self.browser.page("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def click_control(self, title, name):
        window = self.window(title)
        x, y = self.at(window, *CONTROLS[name])
        self.click(x, y)

    def exit_code(self, timeout=10):
        """The exit code the page reports once the program has ended, or None."""
        value = self.browser.wait_for("document.getElementById('ended').dataset.exitCode", timeout)
        return None if value is None else int(value)

    def ended_text(self):
        return self.browser.evaluate("document.getElementById('ended-text').textContent")


class PageTest(unittest.TestCase):
    scale = 1

    @classmethod
    def setUpClass(cls):
        cls.server = Server(os.path.dirname(os.path.abspath(OPTIONS.page)))
        cls.url = cls.server.address + os.path.basename(OPTIONS.page)

    @classmethod
    def tearDownClass(cls):
        cls.server.close()

    def setUp(self):
        self.browser = Browser(OPTIONS.chromium, scale=self.scale)
        self.addCleanup(self.browser.close)
        self.page = Page(self.browser, self.url)
        self.assertIsNotNone(self.page.window("Morvello"), "the main window never showed")

    def assertShows(self, title, name, message="", beneath=None):
        self.assertEqual(self.page.difference(title, screen(name), beneath=beneath), "", message or name)


class Screens(PageTest):
    def test_first_showing_then_each_texture(self):
        self.assertShows("Morvello", "home.png", "the first showing")
        self.page.keys("ArrowDown")
        self.assertShows("Morvello", "stone.png")
        self.page.keys("ArrowDown")
        self.assertShows("Morvello", "circles.png")

    def test_run_to_the_maximum_then_yes_takes_it_home(self):
        self.page.keys("x", ALT)
        self.assertShows("Morvello", "largest.png", "the run to the maximum")
        self.page.keys("m", ALT)
        self.assertShows("Stretch Error", "question.png", "the limit question")
        self.assertShows("Morvello", "main-beneath-question.png", "the main window beneath the question",
                         beneath="Stretch Error")
        self.page.keys("Enter")
        self.assertTrue(self.page.gone("Stretch Error"), "Enter answers Yes")
        self.assertShows("Morvello", "after-yes.png", "Yes takes the image back to its home size")

    def test_no_leaves_the_image_at_its_largest(self):
        self.page.keys("x", ALT)
        self.assertShows("Morvello", "largest.png")
        self.page.keys("m", ALT)
        self.assertIsNotNone(self.page.window("Stretch Error"))
        self.page.keys("n", ALT)
        self.assertTrue(self.page.gone("Stretch Error"), "Alt+N answers No")
        self.assertShows("Morvello", "after-no.png", "No leaves the image as it is")

    def test_the_about_box_disables_the_main_window_beneath_it(self):
        self.page.keys("a", ALT)
        self.assertShows("About Morvello", "about.png")
        self.assertShows("Morvello", "main-beneath-about.png", "the disabled main window beneath",
                         beneath="About Morvello")
        main = self.page.window("Morvello")
        self.assertFalse(main["enabled"])
        # A click on the disabled main window's Close button changes nothing.
        self.page.click_control("Morvello", "BitBtn1")
        self.assertIsNone(self.page.exit_code(timeout=1), "the disabled main window took a click")
        self.assertShows("About Morvello", "about.png", "the About box stays")
        self.page.keys("Enter")
        self.assertTrue(self.page.gone("About Morvello"), "Enter closes the About box")
        self.page.click_control("Morvello", "BitBtn1")
        self.assertEqual(self.page.exit_code(), 0)


    def test_the_readmes_screenshot_is_current(self):
        # The main window with the page's frame, as the README shows it.
        self.assertShows("Morvello", "home.png")
        window = self.page.window("Morvello")
        left, top, right, bottom = FRAME
        outer = dict(window, x=window["x"] - left, y=window["y"] - top, width=window["width"] + left + right,
                     height=window["height"] + top + bottom)
        readme = png.read(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs",
                                       "main-window-chromium.png"))
        self.assertEqual(readme.difference(self.page.capture(outer)), "", "docs/main-window-chromium.png")

    def test_the_address_chooses_the_factor(self):
        # A page tall enough for the window at twice its size.
        self.browser.page("Emulation.setDeviceMetricsOverride", width=1024, height=900, deviceScaleFactor=0,
                          mobile=False)
        self.page.open(self.url + "?scale=2")
        self.assertEqual(self.page.difference("Morvello", screen("home.png").enlarged(2)), "")


class ScreensAtTwo(PageTest):
    """A screen of twice the density: every pixel a 2 x 2 block, crisp."""
    scale = 2

    def test_first_showing_and_the_about_box_enlarged(self):
        self.assertEqual(self.page.difference("Morvello", screen("home.png").enlarged(2)), "")
        self.page.keys("a", ALT)
        self.assertEqual(self.page.difference("About Morvello", screen("about.png").enlarged(2)), "")


class OnAPhone(PageTest):
    """A phone's screen of three pixels to the CSS pixel, used by touch."""
    scale = 3

    def test_the_windows_are_enlarged_three_times_and_a_tap_is_a_click(self):
        self.assertEqual(self.page.difference("Morvello", screen("home.png").enlarged(3)), "")
        window = self.page.window("Morvello")
        self.page.tap(*self.page.at(window, *CONTROLS["BitBtn2"]))
        self.assertEqual(self.page.difference("About Morvello", screen("about.png").enlarged(3)), "")


class Input(PageTest):
    def test_a_mouse_click_runs_to_the_maximum(self):
        self.page.click_control("Morvello", "Button3")
        self.assertShows("Morvello", "largest-by-click.png")

    def test_taps_open_and_close_the_about_box(self):
        window = self.page.window("Morvello")
        self.page.tap(*self.page.at(window, *CONTROLS["BitBtn2"]))
        self.assertShows("About Morvello", "about.png", "a tap is a click")
        about = self.page.window("About Morvello")
        self.page.tap(*self.page.at(about, *CONTROLS["OKButton"]))
        self.assertTrue(self.page.gone("About Morvello"), "a tap on OK closes the box")

    def test_dragging_the_caption_moves_the_window(self):
        before = self.page.window("Morvello")
        x, y = self.page.at(before, 40, -10)
        self.page.mouse("mouseMoved", x, y)
        self.page.mouse("mousePressed", x, y, 1)
        for step in range(1, 6):
            self.page.mouse("mouseMoved", x - 20 * step, y + 10 * step, 1)
        self.page.mouse("mouseReleased", x - 100, y + 50)
        self.browser.wait_for("morvello.page().windows[0].x !== %d" % before["x"], timeout=5)
        after = self.page.window("Morvello")
        self.assertEqual((after["x"] - before["x"], after["y"] - before["y"]), (-100 * self.page.ratio, 50 * self.page.ratio))
        self.assertShows("Morvello", "home.png", "the window shows the same in its new place")

    def test_tab_stays_in_the_page_and_access_keys_keep_from_the_browser(self):
        # Heard after the page's own handler: whether it kept the key from the browser.
        self.browser.evaluate("window.prevented = []; window.addEventListener('keydown', "
                              "e => prevented.push(e.code + ':' + e.defaultPrevented))")
        self.page.keys("Tab")
        self.page.keys("a", ALT)
        self.assertIsNotNone(self.page.window("About Morvello"))
        self.assertEqual(self.browser.evaluate("prevented.join(' ')"), "Tab:true AltLeft:true KeyA:true")

    def test_the_page_losing_the_focus_deactivates_the_window(self):
        self.assertTrue(self.page.window("Morvello")["active"])
        self.browser.evaluate("window.dispatchEvent(new Event('blur'))")
        self.assertTrue(self.browser.wait_for("!morvello.page().windows[0].active", 5), "blur deactivates")
        caption = self.caption_colour()
        self.assertEqual(caption, 0x808080, "an inactive caption")
        self.browser.evaluate("window.dispatchEvent(new Event('focus'))")
        self.assertTrue(self.browser.wait_for("morvello.page().windows[0].active", 5), "focus activates")
        self.assertEqual(self.caption_colour(), 0x000080, "an active caption")

    def test_the_desktop_follows_the_pages_size(self):
        self.browser.page("Emulation.setDeviceMetricsOverride", width=640, height=480, deviceScaleFactor=0,
                          mobile=False)
        self.assertTrue(self.browser.wait_for("document.getElementById('desktop').width === 640", 5))
        self.assertEqual(self.browser.evaluate("document.getElementById('desktop').height"), 480)
        window = self.page.window("Morvello")
        self.assertLessEqual(window["y"] + window["height"] + 3, 480, "the window is moved back onto the page")
        self.assertShows("Morvello", "home.png", "the window is drawn again on the new desktop")

    def caption_colour(self):
        w = self.page.window("Morvello")
        # A pixel of the caption bar right of the title, left of the close box.
        probe = {"x": w["x"] + w["width"] - 30, "y": w["y"] - 12, "width": 1, "height": 1, "visible": True}
        return self.page.capture(probe).pixels[0][0]


class Lifecycle(PageTest):
    def test_the_close_box_ends_the_program_and_it_starts_again(self):
        window = self.page.window("Morvello")
        # The close box: right of the caption, 16 x 14, two pixels from the frame's inner edge.
        x, y = self.page.at(window, window["width"] - 2 - 8, -22 + 3 + 2 + 7)
        self.page.click(x, y)
        self.assertEqual(self.page.exit_code(), 0)
        self.assertEqual(self.page.ended_text(), "Morvello has ended.")
        self.browser.evaluate("document.getElementById('restart').click()")
        self.assertShows("Morvello", "home.png", "the program started again")

    def test_an_idle_program_does_not_wake_up(self):
        self.assertShows("Morvello", "home.png")
        # Every step takes the page's input first: count how often it is asked for.
        self.browser.evaluate("(() => { const page = morvello.page(); const take = page.takeInput; window.asked = 0;"
                              " page.takeInput = () => { window.asked++; return take(); }; })()")
        time.sleep(2)
        self.assertEqual(self.browser.evaluate("window.asked"), 0, "steps in 2 s with no input")
        self.page.keys("ArrowDown")
        self.assertShows("Morvello", "stone.png")
        self.assertGreater(self.browser.evaluate("window.asked"), 0, "the count sees the steps that input makes")

    def test_close_morvello_ends_the_program(self):
        self.page.keys("c", ALT)
        self.assertEqual(self.page.exit_code(), 0)

    def test_a_damaged_description_shows_the_error_box_and_ends_with_code_one(self):
        folder = tempfile.mkdtemp(prefix="morvello-damaged-")
        self.addCleanup(shutil.rmtree, folder, True)
        damaged = os.path.join(folder, "damaged.html")
        with open(damaged, "w") as f:
            f.write(damaged_page(OPTIONS.page))
        self.page.open("file://" + damaged)
        box = self.page.window("Morvello")
        self.assertIsNotNone(box, "no error box")
        self.assertEqual(box["kind"], "modalbox")
        self.assertIsNone(self.page.exit_code(timeout=1), "the program ended before the box was answered")
        self.page.keys("Enter")
        self.assertEqual(self.page.exit_code(), 1)
        self.assertEqual(self.page.ended_text(), "Morvello has ended with exit code 1.")

    def test_a_browser_without_webassembly_is_told_so(self):
        self.browser.page("Page.addScriptToEvaluateOnNewDocument", source="delete window.WebAssembly;")
        self.page.open(self.url)
        self.assertEqual(self.page.exit_code(), 1)
        self.assertTrue(self.page.ended_text().startswith("Morvello could not start: "), self.page.ended_text())

    def test_the_page_works_from_disk(self):
        self.page.open("file://" + os.path.abspath(OPTIONS.page))
        self.assertShows("Morvello", "home.png")
        self.page.click_control("Morvello", "BitBtn2")
        self.assertShows("About Morvello", "about.png")


# The model's roles as Chromium's accessibility tree names them (a panel is a group, a label its text).
AX_ROLES = {"frame": "application", "dialog": "dialog", "panel": "group", "image": "image", "label": "StaticText",
            "combo box": "combobox", "list": "listbox", "list item": "option", "push button": "button"}


class Accessibility(PageTest):
    """The page as the browser's screen readers read it: its accessibility tree."""

    def tree(self):
        """The tree's objects that are not ignored: role, name and properties."""
        self.browser.page("Accessibility.enable")
        nodes = []
        for node in self.browser.page("Accessibility.getFullAXTree")["nodes"]:
            if node.get("ignored"):
                continue
            properties = {p["name"]: p["value"].get("value") for p in node.get("properties", [])}
            nodes.append((node["role"].get("value"), node.get("name", {}).get("value", ""), properties))
        return nodes

    def wait_tree(self, check, timeout=10):
        deadline = time.monotonic() + timeout
        while True:
            nodes = self.tree()
            if check(nodes) or time.monotonic() > deadline:
                return nodes
            time.sleep(0.05)

    def focused(self, nodes):
        return [(role, name) for role, name, properties in nodes if properties.get("focused") and role != "RootWebArea"]

    def test_the_main_window_reads_as_the_model_has_it(self):
        with open(os.path.join(SCREENS, "tree.json")) as f:
            model = json.load(f)
        nodes = self.wait_tree(lambda nodes: any(role == "application" for role, _, _ in nodes))
        roles = [(role, name) for role, name, _ in nodes]
        self.assertGreater(len(model), 10)
        for role, name in model:
            self.assertIn((AX_ROLES[role], name), roles, "the model's %s '%s'" % (role, name))
        shortcuts = {name: properties.get("keyshortcuts") for role, name, properties in nodes if role == "button"}
        self.assertEqual(shortcuts["Max. stretch"], "Alt+X")
        self.assertNotIn(("Canvas", ""), roles, "the canvas itself is hidden from screen readers")

    def test_the_focus_follows_the_programs_and_moves_with_tab(self):
        with open(os.path.join(SCREENS, "focus.json")) as f:
            focus = json.load(f)
        nodes = self.wait_tree(lambda nodes: self.focused(nodes))
        self.assertEqual([name for _, name in self.focused(nodes)], [focus["first"]])
        self.page.keys("Tab")
        nodes = self.wait_tree(lambda nodes: [name for _, name in self.focused(nodes)] == [focus["afterTab"]])
        self.assertEqual([name for _, name in self.focused(nodes)], [focus["afterTab"]])
        self.assertTrue(self.browser.evaluate("document.activeElement.closest('#accessible') !== null"),
                        "the page's focus is on the mirror's element")

    def test_the_about_box_over_a_main_window_that_takes_no_input(self):
        self.page.keys("a", ALT)
        nodes = self.wait_tree(lambda nodes: ("dialog", "About Morvello") in [(r, n) for r, n, _ in nodes])
        self.assertIn(("dialog", "About Morvello"), [(r, n) for r, n, _ in nodes])
        disabled = {name: bool(properties.get("disabled")) for role, name, properties in nodes if role == "button"}
        self.assertTrue(disabled["Max. stretch"], "the main window's buttons take no input")
        self.assertFalse(disabled["OK"])
        self.assertEqual(self.focused(nodes), [("button", "OK")])

    def test_the_limit_question_is_a_modal_dialog(self):
        self.page.keys("x", ALT)
        self.assertShows("Morvello", "largest.png")
        self.page.keys("m", ALT)
        nodes = self.wait_tree(lambda nodes: any(role == "alertdialog" for role, _, _ in nodes))
        dialogs = [(name, properties.get("modal")) for role, name, properties in nodes if role == "alertdialog"]
        self.assertEqual(dialogs, [("Stretch Error", True)])
        self.assertEqual(self.focused(nodes), [("button", "Yes")])
        self.page.keys("n", ALT)

    def test_a_screen_readers_press_clicks_the_button(self):
        self.wait_tree(lambda nodes: ("button", "About Morvello") in [(r, n) for r, n, _ in nodes])
        self.browser.evaluate("document.querySelector('#accessible [aria-label=\"About Morvello\"]').click()")
        self.assertShows("About Morvello", "about.png")


def damaged_page(path):
    """The page with one byte of the main window's description changed, so that the class it names does
    not exist."""
    with open(path) as f:
        page = f.read()
    marker = '<script type="application/wasm" id="morvello-wasm">'
    start = page.index(marker) + len(marker)
    end = page.index("</script>", start)
    wasm = bytearray(base64.b64decode(page[start:end]))
    header = b"object Form1: TForm1"
    at = wasm.index(header)
    wasm[at + len(header) - 5] = ord("X")  # TForm1 becomes TXorm1
    return page[:start] + base64.b64encode(bytes(wasm)).decode() + page[end:]


GROUPS = {"Screens": [Screens, ScreensAtTwo, OnAPhone], "Input": [Input], "Lifecycle": [Lifecycle], "Accessibility": [Accessibility]}


def main():
    global OPTIONS, SCREENS, CONTROLS
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--screens", required=True, help="the web_screens program")
    parser.add_argument("--chromium", default="chromium")
    parser.add_argument("group", nargs="?", help="one group of tests: " + ", ".join(GROUPS))
    parser.add_argument("-k", dest="pattern", help="only the tests whose name holds this")
    OPTIONS = parser.parse_args()
    SCREENS = tempfile.mkdtemp(prefix="morvello-screens-")
    try:
        subprocess.run([OPTIONS.screens, SCREENS], check=True)
        with open(os.path.join(SCREENS, "controls.json")) as f:
            CONTROLS = json.load(f)
        loader = unittest.TestLoader()
        if OPTIONS.pattern:
            loader.testNamePatterns = ["*%s*" % OPTIONS.pattern]
        classes = GROUPS[OPTIONS.group] if OPTIONS.group else [c for group in GROUPS.values() for c in group]
        suite = unittest.TestSuite(loader.loadTestsFromTestCase(c) for c in classes)
        result = unittest.TextTestRunner(verbosity=2).run(suite)
        return 0 if result.wasSuccessful() and result.testsRun else 1
    finally:
        shutil.rmtree(SCREENS, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
