// The dialogs of the page: Turn By, Axonometry, Curves and Mark Point, Save Sheet As and Save
// Turntable. Their words, where they open, what they read and refuse and the files they save
// are the engine's (viewing/angleforms.h, the options' reading in picture/viewoptions.h,
// picture/sheet.h, picture/turntable.h, as the program's dialogs call them); this file only
// lays out the controls, passes their texts on and hands the files over.
"use strict";

// api: the engine's calls (pageview.js); answer(result): a step's answer drawn as page.js
// draws it. titleOf(name): the action's title as its menu item shows it. files: what saving
// needs of the page: engine (its memory), download(name, blob), report(message),
// showStatus(text), firstAngle() (the view's convention).
function TorusplotDialogs(api, answer, titleOf, files) {
  const make = (tag, props = {}, ...children) => {
    const element = Object.assign(document.createElement(tag), props);
    element.append(...children);
    return element;
  };
  const field = (name, label) => {
    const input = make("input", { type: "text", name, id: `dialog-${name}`, spellcheck: false });
    input.setAttribute("autocomplete", "off");
    return [input, make("label", { htmlFor: input.id, textContent: api.dialogLabel(label) })];
  };

  // A dialog with a title, a form of rows, notes and OK and Cancel; ok() closes it when it
  // returns true.
  function dialog(id, title, rows, after, ok) {
    const note = make("p", { className: "note" });
    note.id = `${id}-note`;
    const okButton = make("button", { type: "submit", textContent: "OK", id: `${id}-ok` });
    const cancel = make("button", { type: "button", textContent: "Cancel", id: `${id}-cancel` });
    const form = make("form", { className: "rows" }, ...rows.map((row) => make("div", {}, ...row)));
    const box = make("dialog", { id }, make("div", { className: "title", textContent: title }), form, ...after,
      note, make("form", {}, okButton, cancel));
    okButton.form.addEventListener("submit", (event) => {
      event.preventDefault();
      if (ok(note)) box.close();
    });
    form.addEventListener("submit", (event) => {
      event.preventDefault();
      if (ok(note)) box.close();
    });
    cancel.addEventListener("click", () => box.close());
    document.body.appendChild(box);
    return { box, note };
  }

  // ---- Turn By

  const [turn, turnLabel] = field("turn", "turn");
  const [tilt, tiltLabel] = field("tilt", "tilt");
  const turnBy = dialog("turn-by", titleOf("TurnBy"), [[turnLabel, turn], [tiltLabel, tilt]], [], (note) => {
    const result = api.turnByTyped(turn.value, tilt.value);
    if (result === -2) {
      note.textContent = api.result();
      return false;
    }
    answer(result);
    return true;
  });

  // ---- Axonometry

  const presets = [];
  for (let i = 0; api.axonometryPreset(i) !== ""; ++i) presets.push(api.axonometryPreset(i));
  const preset = make("select", { id: "dialog-preset" });
  for (const [i, title] of [...presets, api.dialogLabel("other")].entries()) preset.add(new Option(title, String(i)));
  const names = ["alpha", "beta", "sx", "sy", "sz"];
  const rows = names.map((name) => field(name, name));
  const inputs = rows.map(([input]) => input);
  const radio = (value) => {
    const input = make("input", { type: "radio", name: "axonometry-kind", id: `dialog-${value}`, value });
    return make("label", {}, input, " " + api.dialogLabel(value));
  };
  const drawing = radio("drawing");
  const projection = radio("projection");
  const reduced = () => projection.firstChild.checked;
  const result = make("p", { id: "axonometry-result" });
  const typed = () => inputs.map((input) => input.value);
  let drawingScales = ["", "", ""]; // the drawing's, while the true reduction's are shown
  const showFields = () => inputs.forEach((input, i) => (input.value = api.axonometryField(i)));

  const axonometry = dialog(
    "axonometry",
    titleOf("Axonometry"),
    [[make("label", { htmlFor: preset.id, textContent: api.dialogLabel("preset") }), preset],
      ...rows.map(([input, label]) => [label, input])],
    [make("div", {}, drawing), make("div", {}, projection), result],
    (note) => {
      const answered = api.axonometryTyped(...typed(), reduced() ? 1 : 0, 1);
      if (answered === -2) {
        note.textContent = api.result();
        return false;
      }
      answer(answered);
      return true;
    }
  );

  // The result and the reason of a refusal as the texts stand; the true reduction's scales.
  function update() {
    for (const input of inputs.slice(2)) input.disabled = reduced();
    const read = api.axonometryTyped(...typed(), reduced() ? 1 : 0, 0);
    axonometry.note.textContent = read ? "" : api.result();
    result.textContent = read ? api.result() : "";
    if (read && reduced()) showFields();
  }
  function chooseReduction() {
    if (reduced()) drawingScales = typed().slice(2);
    else inputs.slice(2).forEach((input, i) => (input.value = drawingScales[i]));
    update();
  }
  function choosePreset(index) {
    if (index < 0 || index >= presets.length) return;
    preset.value = String(index);
    api.axonometryChoose(index);
    // Under the true reduction the preset's drawing scales wait for the return to the drawing.
    if (reduced()) drawingScales = [2, 3, 4].map((i) => api.axonometryField(i));
    showFields();
    update();
  }
  preset.addEventListener("change", () => choosePreset(Number(preset.value)));
  for (const input of inputs)
    input.addEventListener("input", () => {
      preset.value = String(presets.length); // typed: no longer a preset
      update();
    });
  for (const kind of [drawing, projection]) kind.firstChild.addEventListener("change", chooseReduction);

  // ---- Curves and Mark Point: two fields each, read as --curves and --point read theirs.

  function styleDialog(which, action, labels) {
    const pair = labels.map((label, i) => field(`${which}-${i}`, label));
    const made = dialog(`${which}-dialog`, titleOf(action), pair.map(([input, label]) => [label, input]), [], (note) => {
      const result = api.styleTyped(which, pair[0][0].value, pair[1][0].value);
      if (result === -2) {
        note.textContent = api.result();
        return false;
      }
      answer(result);
      return true;
    });
    // Opens at the style's own counts or point.
    return () => {
      pair.forEach(([input], i) => (input.value = api.styleField(which, i)));
      made.note.textContent = "";
      made.box.showModal();
      pair[0][0].select();
    };
  }
  const curves = styleDialog("curves", "Curves", ["fi-curves", "psi-curves"]);
  const point = styleDialog("point", "MarkPoint", ["point-fi", "point-psi"]);


  // ---- Save Sheet As: the convention (the view's at first), the paper, the title block's
  // texts (kept for the next sheet; the date only as typed) and the file's type.

  const choice = (id, options) => {
    const select = make("select", { id });
    options.forEach(([text, value]) => select.add(new Option(text, value)));
    return select;
  };
  const layout = choice("dialog-sheet-convention", [[api.saveWord("sheet-first"), "1"], [api.saveWord("sheet-third"), "0"]]);
  // In the order of the program's file dialog: the paper first.
  const sheetTypes = ["pdf", "png", "svg"];
  const sheetMime = { pdf: "application/pdf", svg: "image/svg+xml" };
  const sheetType = choice("dialog-sheet-type", sheetTypes.map((type, i) => [api.saveWord(`format-${type}`), String(i)]));
  const paper = choice("dialog-sheet-paper", [[api.saveWord("paper-0"), "0"], [api.saveWord("paper-1"), "1"]]);
  const sheetTexts = ["title", "drawn-by", "date"].map((name, i) =>
    [make("label", { htmlFor: `dialog-sheet-${name}`, textContent: api.saveWord(`sheet-text-${i}`) }),
      make("input", { id: `dialog-sheet-${name}`, type: "text", value: api.saveWord(`sheet-start-${i}`) })]);

  // What the last OK chose, shown again as the dialog opens; a cancel keeps nothing.
  let sheetKept = [paper.value, ...sheetTexts.map(([, input]) => input.value)];
  const sheet = dialog(
    "save-sheet",
    titleOf("SaveSheet"),
    [[make("label", { htmlFor: layout.id, textContent: api.saveWord("sheet-label") }), layout],
      [make("label", { htmlFor: paper.id, textContent: api.saveWord("sheet-paper") }), paper],
      ...sheetTexts,
      [make("label", { htmlFor: sheetType.id, textContent: "File type:" }), sheetType]],
    [],
    () => {
      const type = sheetTypes[Number(sheetType.value)];
      const format = { png: 0, svg: 1, pdf: 2 }[type];
      const name = `${api.saveWord("sheet-stem")}.${type}`;
      const [title, drawnBy, date] = sheetTexts.map(([, input]) => input.value);
      sheetKept = [paper.value, title, drawnBy, date];
      if (!api.sheet(Number(layout.value), format, Number(paper.value), title, drawnBy, date)) {
        files.report(api.result());
        return true;
      }
      if (format !== 0) {
        const bytes = new Uint8Array(files.engine.HEAPU8.buffer, api.resultBytes(), api.resultSize()).slice();
        files.download(name, new Blob([bytes], { type: sheetMime[type] }));
        return true;
      }
      // The pixels as the renderer's PNG holds them, encoded as Save PNG encodes the canvas's.
      const side = api.sheetSide();
      const pixels = new Uint8ClampedArray(files.engine.HEAPU8.buffer, api.sheetRgba(), side * side * 4);
      const canvas = document.createElement("canvas");
      canvas.width = canvas.height = side;
      canvas.getContext("2d").putImageData(new ImageData(new Uint8ClampedArray(pixels), side, side), 0, 0);
      canvas.toBlob((blob) => files.download(name, blob), "image/png");
      return true;
    }
  );

  // ---- Print…: the view, or a sheet with the paper and title block Save Sheet As keeps; then
  // only that page printed, at its size in millimetres, on paper of that size.

  const printWhat = choice("dialog-print-what", [0, 1, 2].map((i) => [api.saveWord(`print-${i}`), String(i)]));
  const printPaper = choice("dialog-print-paper", [[api.saveWord("paper-0"), "0"], [api.saveWord("paper-1"), "1"]]);
  const printTexts = ["title", "drawn-by", "date"].map((name, i) =>
    [make("label", { htmlFor: `dialog-print-${name}`, textContent: api.saveWord(`sheet-text-${i}`) }),
      make("input", { id: `dialog-print-${name}`, type: "text" })]);
  const printed = make("div", { id: "printed" });
  const printPage = make("style", { id: "print-page" });
  document.head.append(printPage);
  document.body.append(printed);
  const print = dialog(
    "print",
    titleOf("Print"),
    [[make("label", { htmlFor: printWhat.id, textContent: titleOf("Print") }), printWhat],
      [make("label", { htmlFor: printPaper.id, textContent: api.saveWord("sheet-paper") }), printPaper],
      ...printTexts],
    [],
    () => {
      const what = Number(printWhat.value);
      const texts = printTexts.map(([, input]) => input.value);
      if (what !== 0) sheetKept = [printPaper.value, ...texts];
      if (!api.print(what, Number(printPaper.value), ...texts)) {
        files.report(api.result());
        return true;
      }
      const svg = new DOMParser().parseFromString(api.result(), "image/svg+xml").documentElement;
      printed.replaceChildren(document.importNode(svg, true));
      printPage.textContent = `@page { size: ${svg.getAttribute("width")} ${svg.getAttribute("height")}; margin: 0 }`;
      // Shown once the dialog has gone, so that only the page is printed.
      setTimeout(() => window.print(), 0);
      return true;
    }
  );

  // ---- Save Turntable: the frames, the turn and tilt a frame and the delay; then the frames
  // drawn one by one, the page live meanwhile, and the GIF written at the end.

  const turntableFields = ["frames", "turn", "tilt", "delay"].map((name, i) => {
    const input = make("input", { type: "text", name: `turntable-${name}`, id: `dialog-turntable-${name}`,
      spellcheck: false, value: api.turntableDefault(i) });
    input.setAttribute("autocomplete", "off");
    input.setAttribute("inputmode", "decimal");
    const label = make("label", { htmlFor: input.id, textContent: api.saveWord(`turntable-${name}`).replace("&", "") });
    return [label, input];
  });
  // The save under way, or null: cancelled between frames by its Cancel or by Escape, it hands
  // no file over. Each save is its own, so that one cancelled while its GIF's writer loads
  // cannot end the next.
  let saving = null;
  const cancelSave = make("button", { type: "button", id: "save-turntable-stop", hidden: true,
    textContent: api.saveWord("turntable-cancel") });
  document.getElementById("status").before(cancelSave);
  function endSave(save) {
    if (saving !== save) return;
    saving = null;
    cancelSave.hidden = true;
    api.turntableEnd();
  }
  function cancel() {
    if (!saving) return;
    saving.cancelled = true;
    endSave(saving);
    files.showStatus(api.saveWord("turntable-cancelled"));
  }
  cancelSave.addEventListener("click", cancel);
  document.addEventListener("keydown", (event) => {
    // Escape in an open dialog is the dialog's own.
    if (event.key !== "Escape" || !saving || document.querySelector("dialog[open]")) return;
    event.preventDefault();
    cancel();
  });

  const turntable = dialog("save-turntable", api.saveWord("turntable-title"), turntableFields, [], (note) => {
    const typed = turntableFields.map(([, input]) => input.value);
    const frames = api.turntableBegin(...typed);
    if (frames === -2) {
      note.textContent = api.result();
      return false;
    }
    if (frames === -1) {
      files.report(api.result());
      return true;
    }
    const save = { cancelled: false };
    saving = save;
    cancelSave.hidden = false;
    let k = 0;
    const step = () => {
      // A few frames a turn of the page's loop: it stays live meanwhile, and a cancel comes
      // between frames.
      const until = performance.now() + 30;
      for (; k < frames && performance.now() < until && !save.cancelled; ++k) {
        files.showStatus(api.turntableProgress(k + 1));
        if (!api.turntableFrame(k)) {
          endSave(save);
          files.report(api.result());
          return;
        }
      }
      if (save.cancelled) return;
      if (k < frames) setTimeout(step, 0);
      else writeGif(save, frames);
    };
    setTimeout(step, 0);
    return true;
  });

  async function writeGif(save, frames) {
    try {
      const { GIFEncoder } = await import("./gifenc.esm.js");
      if (save.cancelled) return;
      const info = (what, k = 0) => api.turntableInfo(what, k);
      const palette = [];
      for (let c = 0; c < info("colours"); ++c) {
        const colour = info("colour", c);
        palette.push([(colour >> 16) & 255, (colour >> 8) & 255, colour & 255]);
      }
      const [width, height] = [info("width"), info("height")];
      const gif = GIFEncoder();
      for (let k = 0; k < frames; ++k) {
        const indices = new Uint8Array(files.engine.HEAPU8.buffer, api.turntableIndices(k), width * height);
        // The writer takes milliseconds and keeps their hundredths: the engine's, exactly.
        gif.writeFrame(indices, width, height, { palette: k === 0 ? palette : null, delay: 10 * info("delay", k),
          repeat: info("loops"), dispose: info("disposal"), colorDepth: info("bits") });
      }
      gif.finish();
      files.download(api.saveWord("turntable-file"), new Blob([gif.bytes()], { type: "image/gif" }));
      files.showStatus("");
    } catch (error) {
      if (!save.cancelled) files.report(String(error.message || error));
    } finally {
      endSave(save);
    }
  }

  return {
    curves,
    point,
    // Opens at the view's convention, as the program's.
    sheet() {
      layout.value = files.firstAngle() ? "1" : "0";
      paper.value = sheetKept[0];
      sheetTexts.forEach(([, input], i) => (input.value = sheetKept[i + 1]));
      sheet.note.textContent = "";
      sheet.box.showModal();
      layout.focus();
    },
    print() {
      printPaper.value = sheetKept[0];
      printTexts.forEach(([, input], i) => (input.value = sheetKept[i + 1]));
      print.note.textContent = "";
      print.box.showModal();
      printWhat.focus();
    },
    // Opens with the settings of the last save, once at a time.
    turntable() {
      if (saving) return;
      turntable.note.textContent = "";
      turntable.box.showModal();
      turntableFields[0][1].select();
    },
    // Opens at 0 and 0, as the program's.
    turnBy() {
      turn.value = "0";
      tilt.value = "0";
      turnBy.note.textContent = "";
      turnBy.box.showModal();
      turn.select();
    },
    // Opens at the view's own axonometry (a preset's, its true reduction, or typed), else at
    // isometric.
    axonometry() {
      const start = api.axonometryStart();
      drawing.firstChild.checked = true;
      showFields();
      preset.value = String(start >= 0 ? start : presets.length);
      if (api.axonometryReduced()) {
        projection.firstChild.checked = true;
        drawingScales = typed().slice(2);
      }
      update();
      axonometry.box.showModal();
      preset.focus();
    },
  };
}
