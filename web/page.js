// The page around the engine (torusplot.js, WebAssembly): the control panel's fields, Start,
// the view's gestures and keys, the menu, the error report. Every picture comes from the
// engine through the fourteen texts, as in the program: a gesture writes the fields and
// draws them.
"use strict";

const kFields = ["i1", "i2", "j1", "j2", "k1", "k2", "x1", "x2", "y1", "y2", "fi1", "fi2", "psi1", "psi2"];
const kWidth = 600;
const kHeight = 500;
// A Start shows this many curves an animation frame at least, and its whole drawing in
// about kStartFrames frames at most.
const kMinCurvesPerFrame = 2;
const kStartFrames = 60;

TorusplotEngine().then((engine) => {
  const api = {
    setText: engine.cwrap("tp_set_text", null, ["number", "string"]),
    text: engine.cwrap("tp_text", "string", ["number"]),
    draw: engine.cwrap("tp_draw", "number", ["number"]),
    curves: engine.cwrap("tp_curves", "number", []),
    rgba: engine.cwrap("tp_rgba", "number", ["number"]),
    result: engine.cwrap("tp_result", "string", []),
    dragBegin: engine.cwrap("tp_drag_begin", "number", ["number"]),
    drag: engine.cwrap("tp_drag", "number", ["number", "number"]),
    zoom: engine.cwrap("tp_zoom", "number", ["number", "number", "number"]),
    zoomKey: engine.cwrap("tp_zoom_key", "number", ["number"]),
    turn: engine.cwrap("tp_turn", "number", ["number", "number"]),
    view: engine.cwrap("tp_view", "number", ["number"]),
    viewTitle: engine.cwrap("tp_view_title", "string", ["number"]),
    fit: engine.cwrap("tp_fit", "number", []),
    reset: engine.cwrap("tp_reset", "number", []),
    history: engine.cwrap("tp_history", "number", ["number"]),
    option: engine.cwrap("tp_option", "number", ["string", "string"]),
    svg: engine.cwrap("tp_svg", "number", []),
    command: engine.cwrap("tp_command", "string", []),
  };
  const $ = (id) => document.getElementById(id);
  const canvas = $("canvas");
  const context = canvas.getContext("2d");
  const fields = kFields.map((key) => $(key));

  // ------------------------------------------------------------ fields

  // A text wider than its field is shown whole as the field's tooltip; one that fits has none.
  function updateToolTip(field) {
    field.title = field.scrollWidth > field.clientWidth ? field.value : "";
  }

  function writeFields() {
    fields.forEach((field, i) => {
      const text = api.text(i);
      if (field.value === text) return;
      field.value = text;
      field.setSelectionRange(0, 0); // a long text shows its sign and first digits
      field.scrollLeft = 0;
      updateToolTip(field);
    });
  }

  function readFields() {
    fields.forEach((field, i) => api.setText(i, field.value));
  }

  // ------------------------------------------------------------ drawing

  // The Start being shown curve by curve: the curves shown so far and the frame asked for.
  let showing = null;
  // A gesture's drawing asked for while a Start is shown: drawn whole when it ends.
  let wholePending = false;

  function paint(curves) {
    const pointer = api.rgba(curves);
    const pixels = new Uint8ClampedArray(engine.HEAPU8.buffer, pointer, kWidth * kHeight * 4);
    context.putImageData(new ImageData(pixels, kWidth, kHeight), 0, 0);
  }

  function report(message) {
    $("report-text").textContent = message;
    if (!$("report").open) $("report").showModal();
  }

  function finished(status) {
    canvas.dataset.drawing = "done";
    performance.mark("drawing-done"); // for measuring: the time from the page's request on
    if (status !== 0) report(api.result());
    if (wholePending) {
      wholePending = false;
      drawWhole();
    }
  }

  // Start: the fields as they stand, the curves shown one after another.
  function start() {
    if (showing) {
      cancelAnimationFrame(showing.frame);
      paint(api.curves()); // the canvas as the engine left it, should this Start draw nothing
    }
    showing = null;
    canvas.dataset.drawing = "running";
    readFields();
    const status = api.draw(1);
    if (status === 2) {
      finished(status); // nothing drawn: the canvas keeps its picture
      return;
    }
    const total = api.curves();
    const perFrame = Math.max(kMinCurvesPerFrame, Math.ceil(total / kStartFrames));
    showing = { shown: 0, frame: 0 };
    const step = () => {
      showing.shown = Math.min(total, showing.shown + perFrame);
      paint(showing.shown);
      if (showing.shown < total) {
        showing.frame = requestAnimationFrame(step);
        return;
      }
      showing = null;
      finished(status);
    };
    paint(0);
    showing.frame = requestAnimationFrame(step);
  }

  // A gesture's drawing: the fields the engine holds, shown once, whole.
  function drawWhole() {
    canvas.dataset.drawing = "running";
    writeFields();
    if (showing) {
      wholePending = true;
      return;
    }
    const status = api.draw(0);
    if (status !== 2) paint(0); // the whole picture, no curve kept
    finished(status);
  }

  // Runs a gesture on the fields' texts; draws when it wrote new ones.
  function gesture(run) {
    readFields();
    const result = run();
    if (result === -1) report(api.result());
    else if (result) drawWhole();
  }

  // ------------------------------------------------------------ the view's commands

  function showStatus(text) {
    $("status").textContent = text;
  }

  function download(name, blob) {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  const commands = {
    savePng: () => canvas.toBlob((blob) => download("torus.png", blob), "image/png"),
    saveSvg: () => {
      if (!api.svg()) {
        report(api.result());
        return;
      }
      download("torus.svg", new Blob([api.result()], { type: "image/svg+xml" }));
    },
    copyCommand: () => {
      readFields();
      const command = api.command();
      showStatus(command);
      if (navigator.clipboard) navigator.clipboard.writeText(command).catch(() => {});
    },
    view: (index) => gesture(() => api.view(index)),
    fit: () => gesture(() => api.fit()),
    reset: () => {
      readFields();
      api.reset();
      drawWhole();
    },
    back: () => {
      if (api.history(-1)) drawWhole();
    },
    forward: () => {
      if (api.history(1)) drawWhole();
    },
  };

  const viewTitles = [];
  for (let i = 0; api.viewTitle(i) !== ""; ++i) viewTitles.push(api.viewTitle(i));
  viewTitles.forEach((title, i) => $("views").add(new Option(`${title}  (${i + 1})`, String(i))));
  $("views").addEventListener("change", (event) => {
    if (event.target.value !== "") commands.view(Number(event.target.value));
    event.target.value = "";
  });

  $("start").addEventListener("click", start);
  $("fit").addEventListener("click", commands.fit);
  $("reset").addEventListener("click", commands.reset);
  $("back").addEventListener("click", commands.back);
  $("forward").addEventListener("click", commands.forward);
  $("copy-command").addEventListener("click", commands.copyCommand);
  $("save-png").addEventListener("click", commands.savePng);
  $("save-svg").addEventListener("click", commands.saveSvg);

  // ------------------------------------------------------------ the menu

  const menu = $("menu");
  const menuItems = [
    ["Save PNG…", "Ctrl+S", commands.savePng],
    ["Save SVG…", "", commands.saveSvg],
    ["Copy View as Command", "Ctrl+Shift+C", commands.copyCommand],
    null,
    ...viewTitles.map((title, i) => [title, String(i + 1), () => commands.view(i)]),
    null,
    ["Fit", "F", commands.fit],
    ["Reset View", "Home", commands.reset],
    ["Back", "Alt+Left", commands.back],
    ["Forward", "Alt+Right", commands.forward],
  ];
  for (const item of menuItems) {
    if (!item) {
      menu.appendChild(document.createElement("hr"));
      continue;
    }
    const button = document.createElement("button");
    button.setAttribute("role", "menuitem");
    button.innerHTML = "<span></span><kbd></kbd>";
    button.firstChild.textContent = item[0];
    button.lastChild.textContent = item[1];
    button.addEventListener("click", () => {
      closeMenu();
      item[2]();
    });
    menu.appendChild(button);
  }
  function openMenu(x, y) {
    menu.style.left = `${x}px`;
    menu.style.top = `${y}px`;
    menu.style.display = "block";
    menu.querySelector("button").focus();
  }
  function closeMenu() {
    if (menu.style.display !== "block") return;
    menu.style.display = "none";
    canvas.focus();
  }
  menu.addEventListener("keydown", (event) => {
    const items = [...menu.querySelectorAll("button")];
    const at = items.indexOf(document.activeElement);
    if (event.key === "Escape") closeMenu();
    else if (event.key === "ArrowDown") items[(at + 1) % items.length].focus();
    else if (event.key === "ArrowUp") items[(at + items.length - 1) % items.length].focus();
    else return;
    event.preventDefault();
  });
  document.addEventListener("mousedown", (event) => {
    if (!menu.contains(event.target)) closeMenu();
  });
  canvas.addEventListener("contextmenu", (event) => {
    event.preventDefault();
    if (drag) return;
    openMenu(event.pageX, event.pageY);
  });

  // ------------------------------------------------------------ gestures

  let drag = null; // the button (0 turns, 1 pans) and where it began
  canvas.addEventListener("pointerdown", (event) => {
    if (drag || (event.button !== 0 && event.button !== 1)) return;
    event.preventDefault(); // the middle button would start scrolling
    canvas.focus();
    try {
      canvas.setPointerCapture(event.pointerId); // the drag goes on outside the canvas
    } catch (error) {
      // a pointer the browser does not track (a synthetic one) cannot be captured
    }
    readFields();
    drag = { button: event.button, x: event.offsetX, y: event.offsetY };
    api.dragBegin(event.button === 0 ? 0 : 1);
  });
  canvas.addEventListener("pointermove", (event) => {
    if (!drag) return;
    const dx = Math.round(event.offsetX - drag.x);
    const dy = Math.round(event.offsetY - drag.y);
    const result = api.drag(dx, dy);
    if (result === -1) report(api.result());
    else if (result) drawWhole();
  });
  const endDrag = (event) => {
    if (!drag || event.button !== drag.button) return;
    drag = null;
  };
  canvas.addEventListener("pointerup", endDrag);
  canvas.addEventListener("pointercancel", () => (drag = null));
  canvas.addEventListener("auxclick", (event) => event.preventDefault());
  canvas.addEventListener(
    "wheel",
    (event) => {
      event.preventDefault();
      // A notch is 120 units of angle in the program; browsers give 100 pixels or 3 lines.
      const units = event.deltaMode === 1 ? event.deltaY / 3 : event.deltaY / 100;
      if (units === 0) return;
      gesture(() => api.zoom(event.offsetX, event.offsetY, -units));
    },
    { passive: false }
  );

  // ------------------------------------------------------------ keys

  canvas.addEventListener("keydown", (event) => {
    const step = event.shiftKey ? 1 : 15;
    const plain = !event.ctrlKey && !event.altKey && !event.metaKey;
    const turns = { ArrowLeft: [-step, 0], ArrowRight: [step, 0], ArrowUp: [0, -step], ArrowDown: [0, step] };
    if (plain && turns[event.key]) gesture(() => api.turn(...turns[event.key]));
    else if (plain && (event.key === "+" || event.key === "=")) gesture(() => api.zoomKey(1));
    else if (plain && event.key === "-") gesture(() => api.zoomKey(0));
    else if (plain && !event.shiftKey && /^[1-9]$/.test(event.key) && Number(event.key) <= viewTitles.length)
      commands.view(Number(event.key) - 1);
    else if (plain && !event.shiftKey && (event.key === "f" || event.key === "F")) commands.fit();
    else if (plain && event.key === "Home") commands.reset();
    else if (plain && event.key === "ContextMenu") {
      const box = canvas.getBoundingClientRect();
      openMenu(box.left + window.scrollX + 8, box.top + window.scrollY + 8);
    } else if (event.ctrlKey && event.shiftKey && (event.key === "C" || event.key === "c")) commands.copyCommand();
    else if (event.ctrlKey && event.shiftKey && (event.key === "Z" || event.key === "z")) commands.forward();
    else if (event.ctrlKey && !event.shiftKey && event.key === "z") commands.back();
    else if (event.ctrlKey && !event.shiftKey && event.key === "s") commands.savePng();
    else return;
    event.preventDefault();
  });
  // Back and Forward by Alt+Left and Alt+Right, in the panel too.
  document.addEventListener("keydown", (event) => {
    if (!event.altKey || event.ctrlKey || event.shiftKey) return;
    if (event.key === "ArrowLeft") commands.back();
    else if (event.key === "ArrowRight") commands.forward();
    else return;
    event.preventDefault();
  });
  // Return or Enter in a field is a click on Start.
  for (const field of fields) {
    field.addEventListener("keydown", (event) => {
      if (event.key !== "Enter" || event.ctrlKey || event.altKey || event.metaKey) return;
      event.preventDefault();
      start();
    });
    field.addEventListener("input", () => updateToolTip(field));
  }

  // ------------------------------------------------------------ start-up

  paint(0);
  writeFields();
  // A link's options (#--view=isometric&--fit), in the order given, drawn at once, whole.
  const options = location.hash.replace(/^#/, "").split("&").filter((part) => part !== "");
  if (options.length > 0) {
    let bad = null;
    for (const part of options) {
      const match = /^--([^=]+)(?:=(.*))?$/.exec(decodeURIComponent(part));
      if (!match || !api.option(match[1], match[2] ?? "")) {
        bad = match ? api.result() : `unknown option "${part}"`;
        break;
      }
    }
    writeFields();
    if (bad) report(bad);
    else drawWhole();
  }
  $("start").focus();
  document.body.dataset.ready = "true";
});
