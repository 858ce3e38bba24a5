"""Measures the program's page in headless Chromium and prints a Markdown table: the page's size, the
time from navigation to the first frame of the main window beside a bare page that puts one image of
the same size into a canvas (the floor), and the tick interval of a run to the maximum."""

import argparse
import gzip
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "browser"))
from cdp import Browser  # noqa: E402

# Every putImageData, timed from the navigation's start (performance.now()).
RECORDER = """
window.__puts = [];
const put = CanvasRenderingContext2D.prototype.putImageData;
CanvasRenderingContext2D.prototype.putImageData = function (...args) {
  window.__puts.push(performance.now());
  return put.apply(this, args);
};
"""


def settle(browser, quiet=0.3, timeout=20):
    """The putImageData times once none has come for `quiet` seconds."""
    deadline = time.monotonic() + timeout
    last, since = -1, time.monotonic()
    while time.monotonic() < deadline:
        count = browser.evaluate("window.__puts ? window.__puts.length : 0")
        if count != last:
            last, since = count, time.monotonic()
        elif count and time.monotonic() - since >= quiet:
            return browser.evaluate("window.__puts")
        time.sleep(0.02)
    raise RuntimeError("the page never settled")


def open_page(browser, url):
    browser.page("Page.navigate", url=url)
    return settle(browser)


def first_frame(browser, url):
    """Navigation to the last draw of the start-up: the main window complete."""
    return open_page(browser, url)[-1]


def tick_intervals(browser, url):
    """The intervals between the frames of a run to the maximum (Alt+X), the first (the key's) left out."""
    open_page(browser, url)
    browser.evaluate("window.__puts = []")
    for kind, key, code, vk, modifiers in (("rawKeyDown", "Alt", "AltLeft", 18, 1), ("rawKeyDown", "x", "KeyX", 88, 1),
                                           ("keyUp", "x", "KeyX", 88, 1), ("keyUp", "Alt", "AltLeft", 18, 0)):
        browser.page("Input.dispatchKeyEvent", type=kind, key=key, code=code, windowsVirtualKeyCode=vk,
                     modifiers=modifiers)
    puts = settle(browser, quiet=0.5)
    frames = []
    for t in puts:  # the rectangles of one step are one frame
        if not frames or t - frames[-1] > 1.0:
            frames.append(t)
    return [b - a for a, b in zip(frames[1:], frames[2:])], len(frames) - 1


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--chromium", default="chromium")
    parser.add_argument("--runs", type=int, default=10)
    options = parser.parse_args()
    page = os.path.abspath(options.page)
    floor = os.path.join(os.path.dirname(os.path.abspath(__file__)), "web_floor.html")
    with open(page, "rb") as f:
        size = len(f.read())
        f.seek(0)
        compressed = len(gzip.compress(f.read(), 9))

    with Browser(options.chromium) as browser:
        browser.page("Page.enable")
        browser.page("Runtime.enable")
        browser.page("Emulation.setFocusEmulationEnabled", enabled=True)
        browser.page("Page.addScriptToEvaluateOnNewDocument", source=RECORDER)
        program = [first_frame(browser, "file://" + page) for _ in range(options.runs)]
        bare = [first_frame(browser, "file://" + floor) for _ in range(options.runs)]
        means, deviations, ticks = [], [], []
        for _ in range(max(options.runs // 2, 1)):
            intervals, count = tick_intervals(browser, "file://" + page)
            means.append(statistics.mean(intervals))
            deviations.append(statistics.pstdev(intervals))
            ticks.append(count)
        version = browser.call("Browser.getVersion")["product"]

    median_program, median_floor = statistics.median(program), statistics.median(bare)
    print("Headless %s, %d runs" % (version, options.runs))
    print()
    print("| Figure | Morvello | Floor | Ratio |")
    print("|---|---|---|---|")
    print("| page size (one HTML file, WebAssembly inside as base64) | %.0f KiB | | |" % (size / 1024))
    print("| the same compressed (gzip -9, as a server may send it) | %.0f KiB | | |" % (compressed / 1024))
    print("| navigation to the first frame of the main window (median of %d) | %.1f ms | %.1f ms | %.2f × |"
          % (options.runs, median_program, median_floor, median_program / median_floor))
    print("| tick interval of a run to the maximum, mean (median of %d runs) | %.2f ms | | |"
          % (len(means), statistics.median(means)))
    print("| tick interval, sd (median of %d runs) | %.2f ms | | |" % (len(deviations), statistics.median(deviations)))
    print("| ticks of a run to the maximum | %d | | |" % statistics.median(ticks))


if __name__ == "__main__":
    main()
