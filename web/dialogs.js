// The Turn By, Axonometry, Curves and Mark Point dialogs of the page: their words, where they
// open, what they read and refuse are the engine's (viewing/angleforms.h and the options'
// reading in picture/viewoptions.h, as the program's dialogs call them); this file only lays
// out the controls and passes their texts on.
"use strict";

// api: the engine's calls (pageview.js); answer(result): a step's answer drawn as page.js
// draws it. titleOf(name): the action's title as its menu item shows it.
function TorusplotDialogs(api, answer, titleOf) {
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

  return {
    curves,
    point,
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
