"""A small client of the Chrome DevTools protocol over --remote-debugging-pipe: headless Chromium with
one page, its commands answered in order and its events kept for whoever waits for them."""

import json
import os
import shutil
import subprocess
import tempfile
import time


class ProtocolError(Exception):
    pass


class Browser:
    def __init__(self, chromium="chromium", scale=1, extra_flags=()):
        self._profile = tempfile.mkdtemp(prefix="morvello-chromium-")
        to_browser_read, self._to_browser = os.pipe()
        self._from_browser, from_browser_write = os.pipe()
        # The pipe is fds 3 (commands in) and 4 (answers out) in the browser.
        def fds():
            # Copied aside first: a pipe may already be fd 3 or 4, and dup2 onto itself would leave it
            # to close on exec.
            commands, answers = os.dup(to_browser_read), os.dup(from_browser_write)
            os.dup2(commands, 3)
            os.dup2(answers, 4)

        flags = [
            "--headless=new", "--remote-debugging-pipe", "--no-first-run", "--no-default-browser-check",
            "--user-data-dir=" + self._profile, "--no-sandbox", "--disable-gpu", "--force-color-profile=srgb",
            "--force-device-scale-factor=%d" % scale, "--window-size=1024,768", "--allow-file-access-from-files",
            "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
            "--disable-backgrounding-occluded-windows", "--disable-features=Translate",
            # Containers often have a small /dev/shm, which Chromium would otherwise fill and crash on.
            "--disable-dev-shm-usage",
        ] + list(extra_flags)
        self._process = subprocess.Popen([chromium] + flags + ["about:blank"], preexec_fn=fds, close_fds=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_read)
        os.close(from_browser_write)
        self._buffer = b""
        self._next_id = 0
        self.events = []
        targets = self.call("Target.getTargets")["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        self.session = self.call("Target.attachToTarget", targetId=page["targetId"], flatten=True)["sessionId"]

    def close(self):
        try:
            self.call("Browser.close")
        except (ProtocolError, OSError):
            pass
        try:
            self._process.wait(10)
        except subprocess.TimeoutExpired:
            self._process.kill()
            self._process.wait()
        os.close(self._to_browser)
        os.close(self._from_browser)
        shutil.rmtree(self._profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def _read_message(self, timeout):
        import select
        deadline = time.monotonic() + timeout
        while b"\0" not in self._buffer:
            left = deadline - time.monotonic()
            if left <= 0:
                raise ProtocolError("the browser did not answer within %.0f s" % timeout)
            ready, _, _ = select.select([self._from_browser], [], [], left)
            if ready:
                chunk = os.read(self._from_browser, 1 << 20)
                if not chunk:
                    raise ProtocolError("the browser closed the pipe")
                self._buffer += chunk
        message, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, session=None, timeout=60, **params):
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        while True:
            answer = self._read_message(timeout)
            if answer.get("id") == self._next_id:
                if "error" in answer:
                    raise ProtocolError("%s: %s" % (method, answer["error"]))
                return answer.get("result", {})
            if "method" in answer:
                self.events.append(answer)

    # The page's session.
    def page(self, method, **params):
        return self.call(method, session=self.session, **params)

    def evaluate(self, expression, await_promise=True):
        result = self.page("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=await_promise)
        if "exceptionDetails" in result:
            raise ProtocolError("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def wait_for(self, expression, timeout=20):
        """Polls a page expression until it is true; returns its value, or None at the timeout. An
        expression that fails counts as false."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                value = self.evaluate(expression)
            except ProtocolError:
                value = None  # the page is not there yet, or is being replaced
            if value:
                return value
            if time.monotonic() > deadline:
                return None
            time.sleep(0.02)

    def pump_events(self):
        """Reads the events that arrived so far."""
        self.call("Browser.getVersion")
