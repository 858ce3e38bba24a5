// The page around the program: the canvas it draws on, the user's input queued for it to take, the
// loop that steps it at each deadline (the browser owns the loop), and its end.
"use strict";
(function () {
  const canvas = document.getElementById("desktop");
  const context = canvas.getContext("2d", { alpha: false });
  const ended = document.getElementById("ended");
  const endedText = document.getElementById("ended-text");
  const WAIT_FOR_INPUT = -1;
  const ENDED = -2;
  // As the backend numbers them (WebBackend.cpp).
  const Input = { down: 1, move: 2, up: 3, cancel: 4, keyDown: 5, keyUp: 6, focus: 7, blur: 8, resize: 9, action: 10 };

  let current = null;  // the running program: its module and its page

  function makePage() {
    const queue = [];
    let wake = null;  // resolves the wait of a modal loop
    const page = {
      windows: [],
      scale: 1,
      cssWidth: () => document.documentElement.clientWidth,
      cssHeight: () => document.documentElement.clientHeight,
      pixelRatio: () => window.devicePixelRatio || 1,
      scaleOverride: () => new URLSearchParams(location.search).get("scale") || "",
      setCanvas(width, height, scale) {
        canvas.width = width;
        canvas.height = height;
        page.scale = scale;
      },
      put(heap, address, x, y, width, height) {
        const bytes = new Uint8ClampedArray(heap.buffer, address, width * height * 4);
        context.putImageData(new ImageData(bytes, width, height), x, y);
      },
      setWindows(json) { page.windows = JSON.parse(json); },
      takeInput: () => queue.shift(),
      pending: () => queue.length > 0,
      waitInput(milliseconds) {
        return new Promise((resolve) => {
          const timer = milliseconds >= 0 ? setTimeout(done, Math.ceil(milliseconds)) : null;
          function done() {
            clearTimeout(timer);
            wake = null;
            resolve();
          }
          wake = done;
          if (queue.length) done();
        });
      },
      push(input) {
        queue.push(input);
        if (wake) wake();
        else loop.schedule(0);
      },
      failure: "",
      reportFailure(caption, text) {
        console.error(caption + ": " + text);
        page.failure = text;
      },
      mirror(json) { mirror.update(JSON.parse(json), page.pixelRatio()); },
    };
    return page;
  }

  // The screen readers' copy of the windows: one element for each object the program shows, placed
  // where it is on the canvas, with its ARIA role, name and states; the program's keyboard focus is
  // the page's. A click on an element (a screen reader's press) goes to the program.
  const mirror = {
    root: document.getElementById("accessible"),
    elements: new Map(),  // the program's number of an object: its element
    update(nodes, ratio) {
      const seen = new Set();
      const last = new Map();  // parent element: the child placed last
      let focused = null;
      for (const node of nodes) {
        let element = mirror.elements.get(node.id);
        if (!element) {
          element = document.createElement("div");
          element.dataset.id = node.id;
          mirror.elements.set(node.id, element);
        }
        seen.add(node.id);
        const parent = (node.parent && mirror.elements.get(node.parent)) || mirror.root;
        const before = last.get(parent) || null;
        if (element.parentNode !== parent || element.previousElementSibling !== before) {
          parent.insertBefore(element, before ? before.nextElementSibling : parent.firstElementChild);
        }
        last.set(parent, element);
        mirror.describe(element, node, ratio);
        if (node.focused) focused = element;
      }
      for (const [id, element] of mirror.elements) {
        if (!seen.has(id)) {
          element.remove();
          mirror.elements.delete(id);
        }
      }
      if (focused && document.activeElement !== focused) focused.focus({ preventScroll: true });
    },
    describe(element, node, ratio) {
      const attribute = (name, value) => {
        if (value === null || value === undefined || value === false) {
          if (element.hasAttribute(name)) element.removeAttribute(name);
        } else if (element.getAttribute(name) !== String(value)) {
          element.setAttribute(name, String(value));
        }
      };
      attribute("role", node.role || null);
      const label = node.role === "";
      attribute("aria-label", label ? null : node.name);
      if (label && element.textContent !== node.name) element.textContent = node.name;
      attribute("aria-disabled", node.disabled ? "true" : null);
      attribute("aria-modal", node.modal ? "true" : null);
      attribute("aria-selected", node.selected === undefined ? null : String(node.selected));
      attribute("aria-expanded", node.expanded === undefined ? null : String(node.expanded));
      attribute("aria-keyshortcuts", node.shortcut || null);
      attribute("tabindex", node.focusable ? "-1" : null);
      element.style.left = node.x / ratio + "px";
      element.style.top = node.y / ratio + "px";
      element.style.width = node.width / ratio + "px";
      element.style.height = node.height / ratio + "px";
    },
  };
  mirror.root.addEventListener("click", (event) => {
    const element = event.target.closest("[data-id]");
    if (element) send({ type: Input.action, x: Number(element.dataset.id) });
  });

  // Steps the program: at the deadline it gives, or at once when input arrives. A step that opens a
  // modal box does not return until the box is answered; meanwhile its wait takes the input.
  const loop = {
    busy: false,
    timer: null,
    async run(entry) {
      if (!current || loop.busy) return;
      const program = current;
      loop.busy = true;
      clearTimeout(loop.timer);
      loop.timer = null;
      let next;
      try {
        next = await program.module.ccall(entry, "number", [], [], { async: true });
      } catch (error) {
        // The WebAssembly itself failed (a trap, no memory left): the program cannot go on.
        loop.busy = false;
        if (program === current) finish(1, String(error));
        return;
      }
      loop.busy = false;
      if (program !== current) return;
      if (next === ENDED) return finish(program.module.ccall("morvello_exit_code", "number", [], []), program.page.failure);
      if (program.page.pending()) loop.schedule(0);
      else if (next !== WAIT_FOR_INPUT) loop.schedule(next - performance.now());
    },
    schedule(milliseconds) {
      if (!current || loop.busy) return;
      clearTimeout(loop.timer);
      // Timers take whole milliseconds and round down: up, so that the step never comes before its
      // deadline (an early step finds nothing due and asks again, which the browser clamps to 4 ms).
      loop.timer = setTimeout(() => loop.run("morvello_step"), Math.max(0, Math.ceil(milliseconds)));
    },
  };

  // The end, with the exit code when it is not 0, and what failed when the program could say.
  function finish(exitCode, failure) {
    current = null;
    endedText.textContent = exitCode === 0 ? "Morvello has ended." : "Morvello has ended with exit code " + exitCode + ".";
    if (failure) endedText.textContent += " " + failure;
    ended.dataset.exitCode = String(exitCode);
    ended.classList.add("shown");
    document.getElementById("restart").focus();
  }

  // The WebAssembly, carried in the page as base64, decoded once.
  let binary = null;
  function wasmBinary() {
    if (!binary) {
      const text = atob(document.getElementById("morvello-wasm").textContent.trim());
      binary = new Uint8Array(text.length);
      for (let i = 0; i < text.length; ++i) binary[i] = text.charCodeAt(i);
    }
    return binary;
  }

  async function start() {
    ended.classList.remove("shown");
    delete ended.dataset.exitCode;
    const page = makePage();
    let module;
    try {
      module = await createMorvello({ page, wasmBinary: wasmBinary() });
    } catch (error) {
      // No WebAssembly in this browser, or too little memory for it.
      endedText.textContent = "Morvello could not start: " + error;
      ended.dataset.exitCode = "1";
      ended.classList.add("shown");
      return;
    }
    current = { module, page };
    canvas.focus();
    if (!document.hasFocus()) page.push({ type: Input.blur });
    loop.run("morvello_start");
  }

  // Input, in canvas pixels.
  function shiftOf(event) {
    return (event.shiftKey ? 1 : 0) | (event.altKey ? 2 : 0) | (event.ctrlKey ? 4 : 0);
  }
  function pointer(type, event) {
    const rect = canvas.getBoundingClientRect();
    const x = Math.floor((event.clientX - rect.left) * (canvas.width / rect.width));
    const y = Math.floor((event.clientY - rect.top) * (canvas.height / rect.height));
    return { type, x, y, button: event.button < 0 ? 0 : event.button, shift: shiftOf(event) };
  }
  function send(input) {
    if (current) current.page.push(input);
  }
  canvas.addEventListener("pointerdown", (event) => {
    if (!event.isPrimary) return;
    event.preventDefault();
    canvas.setPointerCapture(event.pointerId);
    // A finger has no hover: the program sees it arrive before it presses.
    if (event.pointerType !== "mouse") send(pointer(Input.move, event));
    send(pointer(Input.down, event));
  });
  canvas.addEventListener("pointermove", (event) => {
    if (event.isPrimary) send(pointer(Input.move, event));
  });
  canvas.addEventListener("pointerup", (event) => {
    if (event.isPrimary) send(pointer(Input.up, event));
  });
  canvas.addEventListener("pointercancel", (event) => {
    if (event.isPrimary) send(pointer(Input.cancel, event));
  });
  canvas.addEventListener("contextmenu", (event) => event.preventDefault());

  // The keys the program answers keep from the browser: access keys, Tab (the focus stays inside the
  // windows), Enter, Space, Escape and the arrows (no scrolling).
  const programKeys = new Set(["Tab", "Enter", "NumpadEnter", "Space", "Escape", "Backspace", "ArrowLeft", "ArrowUp",
    "ArrowRight", "ArrowDown", "Home", "End", "PageUp", "PageDown", "AltLeft", "AltRight"]);
  function key(type, event) {
    if (!current) return;
    if (event.altKey || programKeys.has(event.code)) event.preventDefault();
    send({ type, code: event.code, key: event.key, shift: shiftOf(event) });
  }
  window.addEventListener("keydown", (event) => key(Input.keyDown, event));
  window.addEventListener("keyup", (event) => key(Input.keyUp, event));
  window.addEventListener("focus", () => send({ type: Input.focus }));
  window.addEventListener("blur", () => send({ type: Input.blur }));
  window.addEventListener("resize", () => send({ type: Input.resize }));
  document.getElementById("restart").addEventListener("click", start);

  // For tests and the screen readers' copy: the running program's page.
  window.morvello = { page: () => (current ? current.page : null), start };
  start();
})();
