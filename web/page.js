// The page around the engine (torusplot.js, WebAssembly): the control panel's fields, Start,
// the view's gestures and keys, the menu, the error report. Every picture comes from the
// engine through the fourteen texts, as in the program: a gesture writes the fields and
// draws them.
"use strict";

// A Start shows this many curves an animation frame at least, and its whole drawing in
// about kStartFrames frames at most.
const kMinCurvesPerFrame = 2;
const kStartFrames = 60;

TorusplotEngine().then((engine) => {
  const view = TorusplotView(engine);
  const api = view.api;
  const $ = (id) => document.getElementById(id);
  const canvas = $("canvas");
  const context = canvas.getContext("2d");
  const fields = view.fieldKeys.map((key) => $(key));
  const kWidth = canvas.width;
  const kHeight = canvas.height;

  // ------------------------------------------------------------ fields

  // A text wider than its field is shown whole as the field's tooltip; one that fits has none.
  function updateToolTip(field) {
    field.title = field.scrollWidth > field.clientWidth ? field.value : "";
  }

  // All the texts first, then the scrolls, then the measures: one layout for a gesture's step,
  // not one for each field it changed.
  function writeFields() {
    const changed = fields.filter((field, i) => {
      const text = api.text(i);
      if (field.value === text) return false;
      field.value = text;
      return true;
    });
    for (const field of changed) {
      field.setSelectionRange(0, 0); // a long text shows its sign and first digits
      field.scrollLeft = 0;
    }
    changed.forEach(updateToolTip);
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
    announce(message);
    markBadField(api.badField());
    if (!$("report").open) $("report").showModal();
  }

  function finished(status) {
    canvas.dataset.drawing = "done";
    if (status !== 2) hint.hidden = true; // drawn: the canvas has begun
    paintAxes();
    describeCanvas();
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
    showing = { shown: 0, frame: 0, total, status };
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

  // The Start being shown, shown whole at once: a file saved now holds the picture its SVG does.
  function showWholeNow() {
    if (!showing) return;
    cancelAnimationFrame(showing.frame);
    const { total, status } = showing;
    showing = null;
    paint(total);
    finished(status);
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

  // ------------------------------------------------------------ the view's steps

  function showStatus(text) {
    $("status").textContent = text;
  }

  // The burst of keys or notches under way ends when its pause has passed: then it is one
  // step of Back.
  let burstTimer = 0;
  function watchBurst() {
    clearTimeout(burstTimer);
    const end = api.burstEndsAt();
    if (end < 0) return;
    burstTimer = setTimeout(() => {
      api.step(performance.now());
      watchBurst();
    }, Math.max(0, end - performance.now()) + 1);
  }

  // A step's answer: drawn when it wrote new texts, reported when it failed, its reason of a
  // stop on the status line.
  function answer(result) {
    if (result === -1) report(api.result());
    else if (result === 1) drawWhole();
    const status = api.status();
    if (status) showStatus(status);
    watchBurst();
    return result;
  }

  // A step on the fields' texts as they stand.
  function step(run) {
    readFields();
    return answer(run());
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

  // The dialogs of Turn By, Axonometry, Curves, Mark Point, Save Sheet As and Save Turntable
  // (dialogs.js), made when one is first asked for or once the first picture is shown: a link's
  // picture does not wait for them.
  let madeDialogs = null;
  const dialogs = () =>
    (madeDialogs ??= TorusplotDialogs(api, answer, (name) => view.actionNamed(name).title.replace("\u2026", ""), {
      engine, download, report, showStatus,
      firstAngle: () => api.actionChecked(view.actionNamed("FirstAngle").index) === 1,
    }));

  // ------------------------------------------------------------ the axes tripod

  // Shown over the canvas when asked for, never in it: the images of the x, y and z unit
  // vectors under the projection last drawn, and the legend of their angles and scales, in the
  // corner that hides the least of the picture. Where each part goes is the engine's (as the
  // program's); the page measures and paints the texts in its font. Save PNG and Save SVG carry
  // the tripod where it is shown.
  const axes = { shown: false, overlay: document.createElement("canvas") };
  axes.overlay.id = "axes";
  axes.overlay.width = kWidth;
  axes.overlay.height = kHeight;
  axes.overlay.setAttribute("aria-hidden", "true");
  Object.assign(axes.overlay.style, { position: "absolute", pointerEvents: "none", display: "none" });
  canvas.after(axes.overlay);
  const kAxesFont = { family: "sans-serif", size: 13 };
  // The font's measures as the engine lays the tripod out with them, its texts measured by it.
  function axesFont() {
    const g = axes.overlay.getContext("2d");
    g.font = `${kAxesFont.size}px ${kAxesFont.family}`;
    const box = g.measureText("Mgy");
    engine.textAdvance = (text) => Math.ceil(g.measureText(text).width);
    const [ascent, descent] = [box.fontBoundingBoxAscent, box.fontBoundingBoxDescent];
    return [kAxesFont.family, kAxesFont.size, Math.ceil(ascent + descent), ascent, descent];
  }
  function paintAxes() {
    const overlay = axes.overlay;
    overlay.style.display = axes.shown ? "block" : "none";
    if (!axes.shown) return;
    // Laid over the canvas's drawing area, wherever the layout puts it: placed at its
    // containing block's corner first, then moved by what is measured.
    overlay.style.left = overlay.style.top = "0px";
    const from = overlay.getBoundingClientRect();
    const to = canvas.getBoundingClientRect();
    overlay.style.left = `${to.left + canvas.clientLeft - from.left}px`;
    overlay.style.top = `${to.top + canvas.clientTop - from.top}px`;
    overlay.style.width = `${canvas.clientWidth}px`;
    overlay.style.height = `${canvas.clientHeight}px`;
    const g = overlay.getContext("2d");
    g.clearRect(0, 0, kWidth, kHeight);
    // Painted from the very group Save SVG writes, element by element.
    const group = api.axes(...axesFont());
    if (!group) return;
    const svg = new DOMParser().parseFromString(`<svg xmlns="http://www.w3.org/2000/svg">${group}</svg>`,
      "image/svg+xml");
    const at = (element, name) => Number(element.getAttribute(name));
    for (const element of svg.documentElement.firstElementChild.children) {
      const stroke = element.getAttribute("stroke");
      g.lineWidth = element.hasAttribute("stroke-width") ? at(element, "stroke-width") : 1;
      g.strokeStyle = stroke;
      g.beginPath();
      if (element.tagName === "rect") {
        g.fillStyle = `rgba(255, 255, 255, ${at(element, "fill-opacity")})`;
        g.fillRect(at(element, "x"), at(element, "y"), at(element, "width"), at(element, "height"));
        g.strokeRect(at(element, "x"), at(element, "y"), at(element, "width"), at(element, "height"));
      } else if (element.tagName === "line") {
        g.moveTo(at(element, "x1"), at(element, "y1"));
        g.lineTo(at(element, "x2"), at(element, "y2"));
        g.stroke();
      } else if (element.tagName === "circle") {
        g.arc(at(element, "cx"), at(element, "cy"), at(element, "r"), 0, 2 * Math.PI);
        g.stroke();
      } else if (element.tagName === "text") {
        g.fillStyle = "#000";
        g.textBaseline = "alphabetic";
        g.textAlign = { start: "left", middle: "center", end: "right" }[element.getAttribute("text-anchor")];
        g.fillText(element.textContent, at(element, "x"), at(element, "y"));
      }
    }
  }
  window.addEventListener("resize", paintAxes);

  // How to begin, over the empty canvas (not in it) until the first drawing.
  const hint = document.createElement("div");
  hint.id = "hint";
  hint.textContent = api.hint();
  Object.assign(hint.style, { position: "absolute", pointerEvents: "none", color: "#808080", textAlign: "center" });
  canvas.after(hint);
  function placeHint() {
    if (hint.hidden) return;
    hint.style.left = hint.style.top = "0px";
    const from = hint.getBoundingClientRect();
    const to = canvas.getBoundingClientRect();
    hint.style.width = `${to.width}px`;
    hint.style.left = `${to.left - from.left}px`;
    hint.style.top = `${to.top + (to.height - from.height) / 2 - from.top}px`;
  }
  window.addEventListener("resize", placeHint);

  // The picture as shown, with the tripod where it is shown, as a PNG blob for fn.
  function pictureBlob(fn) {
    showWholeNow();
    let picture = canvas;
    if (axes.shown) {
      picture = document.createElement("canvas");
      picture.width = kWidth;
      picture.height = kHeight;
      const g = picture.getContext("2d");
      g.drawImage(canvas, 0, 0);
      g.drawImage(axes.overlay, 0, 0);
    }
    picture.toBlob(fn, "image/png");
  }

  // Copy View as Command (fields 0) and Copy Fields as Command (1): shown and copied.
  function copyCommand(fields) {
    readFields();
    const command = api.command(fields);
    showStatus(command);
    if (navigator.clipboard) navigator.clipboard.writeText(command).catch(() => {});
  }

  const titleOf = (name) => view.actionNamed(name).title.replace("\u2026", "");

  // The page's own actions: files, the clipboard and the dialogs.
  const own = {
    ShowAxes: () => {
      axes.shown = !axes.shown;
      paintAxes();
    },
    TurnBy: () => dialogs().turnBy(),
    Curves: () => dialogs().curves(),
    MarkPoint: () => dialogs().point(),
    SaveSheet: () => dialogs().sheet(),
    Print: () => dialogs().print(),
    SaveTurntable: () => dialogs().turntable(),
    Axonometry: () => dialogs().axonometry(),
    SavePng: () => pictureBlob((blob) => download("torus.png", blob)),
    // The very PNG Save PNG writes; where the browser refuses, the status line says why.
    CopyPicture: () => {
      const refused = (why) => showStatus(`${titleOf("CopyPicture")}: the browser refused the clipboard (${why})`);
      if (!navigator.clipboard?.write || typeof ClipboardItem === "undefined") {
        refused(window.isSecureContext ? "no clipboard for pictures" : "not a secure context");
        return;
      }
      pictureBlob((blob) => {
        navigator.clipboard.write([new ClipboardItem({ "image/png": blob })]).then(
          () => showStatus(`${titleOf("CopyPicture")}: done`),
          (error) => refused(error?.message || String(error)));
      });
    },
    SaveSvg: () => {
      const made = axes.shown ? api.svgAxes(...axesFont()) : api.svg();
      if (!made) {
        report(api.result());
        return;
      }
      download("torus.svg", new Blob([api.result()], { type: "image/svg+xml" }));
    },
    CopyViewCommand: () => copyCommand(0),
    CopyFieldsCommand: () => copyCommand(1),
  };

  function run(action) {
    if (step(() => view.run(action, performance.now())) === 2) own[action.name]?.();
  }

  const pageActions = view.actions.filter((action) => action.page);
  const keysOf = (action) => (action.keys.length ? ` (${action.keys.join(", ")})` : "");

  // The buttons beside the canvas are actions of the table, their keys in their tooltips.
  for (const button of document.querySelectorAll("[data-action]")) {
    const action = view.actionNamed(button.dataset.action);
    button.title += keysOf(action);
    button.addEventListener("click", () => run(action));
  }
  const views = pageActions.filter((action) => action.name === "View");
  views.forEach((action, i) => {
    const option = new Option(`${action.title}  (${action.keys.join(", ")})`, String(i));
    option.dataset.view = action.view;
    $("views").add(option);
  });
  // The list keeps the view chosen, so that the next arrow key moves on from it; it shows
  // "View…" again when it loses the focus.
  $("views").addEventListener("change", (event) => {
    if (event.target.value !== "") run(views[Number(event.target.value)]);
  });
  $("views").addEventListener("blur", (event) => (event.target.value = ""));
  $("start").addEventListener("click", start);

  // The help's list of keys, from the table.
  $("help-keys").textContent = pageActions
    .filter((action) => action.keys.length)
    .map((action) => `${action.title.replace("\u2026", "")}: ${action.keys.join(", ")}`)
    .join("; ");

  // ------------------------------------------------------------ the menu

  const menu = $("menu");
  const menuItems = [];
  let lastMenu = null;
  for (const action of pageActions) {
    if (action.menu === "-") continue;
    if (lastMenu !== null && (action.separator || action.menu !== lastMenu))
      menu.appendChild(document.createElement("hr"));
    lastMenu = action.menu;
    const button = document.createElement("button");
    button.setAttribute("role", action.checkable ? "menuitemcheckbox" : "menuitem");
    button.innerHTML = "<span></span><kbd></kbd>";
    button.firstChild.textContent = action.title;
    button.lastChild.textContent = action.keys[0] ?? "";
    button.addEventListener("click", () => {
      closeMenu();
      run(action);
    });
    menu.appendChild(button);
    menuItems.push([button, action]);
  }
  // Enabled and checked as the view stands when the menu opens.
  function updateMenu() {
    for (const [button, action] of menuItems) {
      button.disabled = !api.actionEnabled(action.index);
      const checked = action.name === "ShowAxes" ? Number(axes.shown) : api.actionChecked(action.index);
      if (checked >= 0) button.setAttribute("aria-checked", checked ? "true" : "false");
    }
  }
  function openMenu(x, y) {
    readFields();
    updateMenu();
    menu.style.display = "block";
    // Inside the screen, whatever its size.
    const right = window.scrollX + document.documentElement.clientWidth - menu.offsetWidth - 4;
    const bottom = window.scrollY + window.innerHeight - menu.offsetHeight - 4;
    menu.style.left = `${Math.max(window.scrollX, Math.min(x, right))}px`;
    menu.style.top = `${Math.max(window.scrollY, Math.min(y, bottom))}px`;
    menu.querySelector("button:enabled").focus();
  }
  function closeMenu() {
    if (menu.style.display !== "block") return;
    menu.style.display = "none";
    canvas.focus();
  }
  menu.addEventListener("keydown", (event) => {
    const items = [...menu.querySelectorAll("button:enabled")];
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
    // A finger's long press opens the menu by its own timer.
    if (drag || fingers.size > 0 || menu.style.display === "block") return;
    openMenu(event.pageX, event.pageY);
  });

  // ------------------------------------------------------------ gestures

  // The canvas may be shown smaller than its pixels (a narrow screen): a pointer's place and
  // move are in canvas pixels, so that a full turn is 600 of them whatever the scale.
  function canvasPoint(event) {
    const box = canvas.getBoundingClientRect();
    return {
      x: ((event.clientX - box.left) * kWidth) / (box.width || kWidth),
      y: ((event.clientY - box.top) * kHeight) / (box.height || kHeight),
    };
  }

  function capture(event) {
    try {
      canvas.setPointerCapture(event.pointerId); // the drag goes on outside the canvas
    } catch (error) {
      // a pointer the browser does not track (a synthetic one) cannot be captured
    }
  }

  // A drag's moves come faster than frames: each frame draws the last move it saw, once. Every
  // move is an offset from where the gesture began, so the moves left out change nothing, and
  // the last is drawn before the gesture ends.
  let pendingMove = null; // the step of the latest move not yet drawn
  let moveFrame = 0;
  function moveInFrame(run) {
    pendingMove = run;
    if (!moveFrame) moveFrame = requestAnimationFrame(flushMove);
  }
  function flushMove() {
    cancelAnimationFrame(moveFrame);
    moveFrame = 0;
    const run = pendingMove;
    pendingMove = null;
    if (run) answer(run());
  }

  // The mouse's or pen's drag: button 0 (a pen's tip) turns, 1 pans.
  let drag = null;
  const endDrag = () => {
    flushMove();
    drag = null;
    answer(api.dragEnd());
  };

  // Fingers on the canvas by pointer id, where each is now; one turns, two pinch and pan.
  const fingers = new Map();
  let touch = null; // {kind: "turn" | "pinch" | "done", ...where it began}
  const kLongPressMs = 600;
  const kLongPressSlop = 10; // CSS pixels a finger may wander in a long press

  function fingerCentre() {
    const [a, b] = [...fingers.values()];
    return { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2, spread: Math.hypot(a.x - b.x, a.y - b.y) };
  }

  // The turn so far undone and ended: the gesture that follows (a pinch, the menu) is the one
  // step of the history.
  function dropTurn() {
    clearTimeout(touch.timer);
    pendingMove = null;
    answer(api.drag(0, 0));
    answer(api.dragEnd());
  }

  function fingerDown(event) {
    capture(event);
    fingers.set(event.pointerId, canvasPoint(event));
    if (fingers.size === 1) {
      canvas.focus();
      readFields();
      const at = canvasPoint(event);
      touch = { kind: "turn", x: at.x, y: at.y, pageX: event.pageX, pageY: event.pageY, clientX: event.clientX,
                clientY: event.clientY };
      api.dragBegin(0);
      touch.timer = setTimeout(() => {
        dropTurn();
        touch.kind = "done";
        openMenu(touch.pageX, touch.pageY);
      }, kLongPressMs);
    } else if (fingers.size === 2 && touch && touch.kind === "turn") {
      dropTurn();
      const centre = fingerCentre();
      touch = { kind: "pinch", ...centre };
      api.dragBegin(2);
    }
  }

  function fingerMove(event) {
    if (!fingers.has(event.pointerId) || !touch) return;
    fingers.set(event.pointerId, canvasPoint(event));
    if (touch.kind === "turn") {
      if (Math.hypot(event.clientX - touch.clientX, event.clientY - touch.clientY) > kLongPressSlop)
        clearTimeout(touch.timer);
      const at = canvasPoint(event);
      const [dx, dy] = [Math.round(at.x - touch.x), Math.round(at.y - touch.y)];
      moveInFrame(() => api.drag(dx, dy));
    } else if (touch.kind === "pinch" && fingers.size === 2) {
      const now = fingerCentre();
      const factor = touch.spread > 0 && now.spread > 0 ? now.spread / touch.spread : 1;
      const { x, y } = touch;
      const [dx, dy] = [Math.round(now.x - x), Math.round(now.y - y)];
      moveInFrame(() => api.pinch(x, y, factor, dx, dy));
    }
  }

  // A finger lifted ends the gesture; the others do nothing more until all are lifted.
  function fingerUp(event) {
    if (!fingers.delete(event.pointerId) || !touch) return;
    if (touch.kind !== "done") {
      clearTimeout(touch.timer);
      touch.kind = "done";
      flushMove();
      answer(api.dragEnd());
    }
    if (fingers.size === 0) touch = null;
  }

  canvas.addEventListener("pointerdown", (event) => {
    if (event.pointerType === "touch") {
      event.preventDefault();
      fingerDown(event);
      return;
    }
    if (drag || (event.button !== 0 && event.button !== 1)) return;
    event.preventDefault(); // the middle button would start scrolling
    canvas.focus();
    capture(event);
    readFields();
    const at = canvasPoint(event);
    drag = { button: event.button, x: at.x, y: at.y };
    api.dragBegin(event.button === 0 ? 0 : 1);
  });
  canvas.addEventListener("pointermove", (event) => {
    if (event.pointerType === "touch") {
      fingerMove(event);
      return;
    }
    if (!drag) return;
    const at = canvasPoint(event);
    const [dx, dy] = [Math.round(at.x - drag.x), Math.round(at.y - drag.y)];
    moveInFrame(() => api.drag(dx, dy));
  });
  canvas.addEventListener("pointerup", (event) => {
    if (event.pointerType === "touch") fingerUp(event);
    else if (drag && event.button === drag.button) endDrag();
  });
  canvas.addEventListener("pointercancel", (event) => {
    if (event.pointerType === "touch") fingerUp(event);
    else if (drag) endDrag();
  });
  canvas.addEventListener("auxclick", (event) => event.preventDefault());
  canvas.addEventListener(
    "wheel",
    (event) => {
      event.preventDefault();
      // A notch is 120 units of angle in the program; browsers give 100 pixels or 3 lines.
      const units = event.deltaMode === 1 ? event.deltaY / 3 : event.deltaY / 100;
      if (units === 0) return;
      const at = canvasPoint(event);
      step(() => api.zoom(at.x, at.y, -units, performance.now()));
    },
    { passive: false }
  );

  // ------------------------------------------------------------ keys

  // In the picture every key of the table; in the panel only those with Alt, as the program's
  // panel keeps its own (Ctrl+Z is a field's undo there).
  function onKey(event, inPicture) {
    if (event.defaultPrevented) return;
    if (inPicture && (event.key === "ContextMenu" || (event.key === "F10" && event.shiftKey))) {
      const box = canvas.getBoundingClientRect();
      openMenu(box.left + window.scrollX + 8, box.top + window.scrollY + 8);
      event.preventDefault();
      return;
    }
    if (!inPicture && !event.altKey) return;
    const action = view.actionForKey(view.keyText(event));
    if (!action) return;
    event.preventDefault();
    run(action);
  }
  canvas.addEventListener("keydown", (event) => onKey(event, true));
  document.addEventListener("keydown", (event) => onKey(event, false));
  // Return or Enter in a field is a click on Start.
  for (const field of fields) {
    field.addEventListener("keydown", (event) => {
      if (event.key !== "Enter" || event.ctrlKey || event.altKey || event.metaKey) return;
      event.preventDefault();
      start();
    });
    field.addEventListener("input", () => updateToolTip(field));
  }

  // ------------------------------------------------------------ accessibility and size

  // Errors and stops, read out by a screen reader as they come (the status line is a live
  // region); the same text twice is announced twice.
  function announce(text) {
    showStatus("");
    showStatus(text);
  }

  // A field the report names is marked until it is typed in, and has the focus once the report
  // is closed.
  let badField = null;
  function markBadField(index) {
    for (const field of fields) field.classList.remove("bad");
    badField = index >= 0 ? fields[index] : null;
    if (badField) {
      badField.classList.add("bad");
      badField.setAttribute("aria-invalid", "true");
    }
  }
  $("report").addEventListener("close", () => badField?.focus());
  for (const field of fields)
    field.addEventListener("input", () => {
      field.classList.remove("bad");
      field.removeAttribute("aria-invalid");
    });

  // The canvas's text alternative, composed by the engine as the program's view composes its own.
  function describeCanvas() {
    canvas.setAttribute("aria-label", api.canvasDescription());
  }

  // The canvas shown smaller than its pixels says so; its files keep all 600 x 500.
  function noteScale() {
    const shown = canvas.getBoundingClientRect().width;
    const percent = Math.round((100 * shown) / kWidth);
    $("scale-note").textContent = shown > 0 && percent < 100 ? `(shown at ${percent}%, saved at 600 x 500)` : "";
  }
  if (typeof ResizeObserver !== "undefined") new ResizeObserver(noteScale).observe(canvas);
  window.addEventListener("resize", noteScale);

  // ------------------------------------------------------------ start-up

  // A link's options (#--view=isometric&--fit), in the order given, make the start view, drawn
  // at once, whole; a changed # part draws its own.
  function openLink(atLoad) {
    const { refused, given } = view.link(location.hash);
    writeFields();
    if (refused) report(refused);
    else if (given || !atLoad) drawWhole();
  }
  window.addEventListener("hashchange", () => openLink(false));

  // ------------------------------------------------------------ without a network

  // The service worker keeps a copy of the page (only on https or loopback). A new build's copy
  // takes over once this page has loaded whole, so no page mixes two builds' files; the next
  // load is the new build.
  function keepOfflineCopy() {
    if (!("serviceWorker" in navigator)) return;
    const hadCopy = navigator.serviceWorker.controller !== null;
    navigator.serviceWorker.addEventListener("controllerchange", () => {
      if (hadCopy) showStatus("A new version of the page is ready: it is used from the next load.");
    });
    const takeOver = (worker) => {
      if (!worker) return;
      const offer = () => worker.state === "installed" && worker.postMessage("take over");
      worker.addEventListener("statechange", offer);
      offer();
    };
    navigator.serviceWorker
      .register("serviceworker.js")
      .then((registration) => {
        takeOver(registration.waiting || registration.installing);
        registration.addEventListener("updatefound", () => takeOver(registration.installing));
      })
      .catch(() => {}); // no copy: the page works as before, with the network
  }

  paint(0);
  describeCanvas();
  noteScale();
  placeHint();
  try {
    openLink(true);
  } finally {
    $("start").focus();
    keepOfflineCopy();
    document.body.dataset.ready = "true";
    requestAnimationFrame(() => setTimeout(dialogs)); // after the frame that shows the picture
  }
});
