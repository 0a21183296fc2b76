// The page's view over the engine's viewing model, without the document: the table of
// actions as the engine exports it, a key press named as the table names keys, and each
// gesture as the engine's step. page.js connects it to the canvas and the fields; the gesture
// table's driver (tests/web/gestures.js) runs it under node. Every rule (keys, steps, stops,
// the history) is the engine's: this file only passes events on.
"use strict";

function TorusplotView(engine) {
  const api = {
    setText: engine.cwrap("tp_set_text", null, ["number", "string"]),
    initialTexts: engine.cwrap("tp_initial_texts", null, []),
    fieldKey: engine.cwrap("tp_field_key", "string", ["number"]),
    text: engine.cwrap("tp_text", "string", ["number"]),
    startView: engine.cwrap("tp_start_view", null, []),
    draw: engine.cwrap("tp_draw", "number", ["number"]),
    curves: engine.cwrap("tp_curves", "number", []),
    rgba: engine.cwrap("tp_rgba", "number", ["number"]),
    result: engine.cwrap("tp_result", "string", []),
    status: engine.cwrap("tp_status", "string", []),
    dragBegin: engine.cwrap("tp_drag_begin", null, ["number"]),
    drag: engine.cwrap("tp_drag", "number", ["number", "number"]),
    dragEnd: engine.cwrap("tp_drag_end", "number", []),
    pinch: engine.cwrap("tp_pinch", "number", ["number", "number", "number", "number", "number"]),
    badField: engine.cwrap("tp_bad_field", "number", []),
    canvasDescription: engine.cwrap("tp_canvas_description", "string", []),
    zoom: engine.cwrap("tp_zoom", "number", ["number", "number", "number", "number"]),
    turnBy: engine.cwrap("tp_turn_by", "number", ["number", "number"]),
    axonometry: engine.cwrap("tp_axonometry", "number", ["number", "number", "number", "number", "number"]),
    style: engine.cwrap("tp_style", "number", ["number", "number", "number"]),
    outline: engine.cwrap("tp_outline", "number", []),
    hidden: engine.cwrap("tp_hidden", "number", []),
    clip: engine.cwrap("tp_clip", "number", []),
    step: engine.cwrap("tp_step", "number", ["number"]),
    burstEndsAt: engine.cwrap("tp_burst_ends_at", "number", []),
    actionCount: engine.cwrap("tp_action_count", "number", []),
    action: engine.cwrap("tp_action", "string", ["number", "string"]),
    actionForKey: engine.cwrap("tp_action_for_key", "number", ["string"]),
    runAction: engine.cwrap("tp_run_action", "number", ["number", "number"]),
    actionEnabled: engine.cwrap("tp_action_enabled", "number", ["number"]),
    actionChecked: engine.cwrap("tp_action_checked", "number", ["number"]),
    link: engine.cwrap("tp_link", "number", ["string"]),
    dialogLabel: engine.cwrap("tp_dialog_label", "string", ["string"]),
    turnByTyped: engine.cwrap("tp_turn_by_typed", "number", ["string", "string"]),
    axonometryPreset: engine.cwrap("tp_axonometry_preset", "string", ["number"]),
    axonometryStart: engine.cwrap("tp_axonometry_start", "number", []),
    axonometryReduced: engine.cwrap("tp_axonometry_reduced", "number", []),
    axonometryChoose: engine.cwrap("tp_axonometry_choose", null, ["number"]),
    axonometryField: engine.cwrap("tp_axonometry_field", "string", ["number"]),
    axonometryTyped: engine.cwrap("tp_axonometry_typed", "number",
      ["string", "string", "string", "string", "string", "number", "number"]),
    styleField: engine.cwrap("tp_style_field", "string", ["string", "number"]),
    styleTyped: engine.cwrap("tp_style_typed", "number", ["string", "string", "string"]),
    hint: engine.cwrap("tp_hint", "string", []),
    svg: engine.cwrap("tp_svg", "number", []),
    axes: engine.cwrap("tp_axes", "string", ["string", "number", "number", "number", "number"]),
    svgAxes: engine.cwrap("tp_svg_axes", "number", ["string", "number", "number", "number", "number"]),
    command: engine.cwrap("tp_command", "string", ["number"]),
    saveWord: engine.cwrap("tp_save_word", "string", ["string"]),
    sheet: engine.cwrap("tp_sheet", "number", ["number", "number", "number", "string", "string", "string"]),
    print: engine.cwrap("tp_print", "number", ["number", "number", "string", "string", "string"]),
    sheetRgba: engine.cwrap("tp_sheet_rgba", "number", []),
    sheetSide: engine.cwrap("tp_sheet_side", "number", []),
    turntableBegin: engine.cwrap("tp_turntable_begin", "number", ["string", "string", "string", "string"]),
    turntableFrame: engine.cwrap("tp_turntable_frame", "number", ["number"]),
    turntableInfo: engine.cwrap("tp_turntable_info", "number", ["string", "number"]),
    turntableIndices: engine.cwrap("tp_turntable_indices", "number", ["number"]),
    turntableEnd: engine.cwrap("tp_turntable_end", null, []),
    turntableProgress: engine.cwrap("tp_turntable_progress", "string", ["number"]),
    resultBytes: engine.cwrap("tp_result_bytes", "number", []),
    resultSize: engine.cwrap("tp_result_size", "number", []),
    turntableDefault: engine.cwrap("tp_turntable_default", "string", ["number"]),
  };

  const actions = [];
  for (let index = 0; index < api.actionCount(); ++index) {
    const flags = api.action(index, "flags");
    actions.push({
      index,
      name: api.action(index, "name"),
      title: api.action(index, "title"),
      view: api.action(index, "view"), // "isometric" ... for the standard views
      keys: api.action(index, "keys").split("\t").filter((key) => key !== ""),
      menu: api.action(index, "menu"), // "-": a key of its own, in no menu
      page: flags.includes("p"),
      separator: flags.includes("s"),
      checkable: flags.includes("t") || flags.includes("c"),
    });
  }
  const hiddenWords = ["show", "dashed", "hide"];
  const fieldKeys = [];
  for (let i = 0; api.fieldKey(i) !== ""; ++i) fieldKeys.push(api.fieldKey(i));

  return {
    api,
    actions,
    fieldKeys, // the fourteen fields in reading order: "i1", ..., "psi2"
    // The page's own actions by name: the first of each (the views are all "View").
    actionNamed: (name) => actions.find((action) => action.name === name && action.page),

    // A key press as the table names keys: "Ctrl+Shift+Z", "Alt+Left", "Shift+F", "+".
    keyText(event) {
      const names = { ArrowLeft: "Left", ArrowRight: "Right", ArrowUp: "Up", ArrowDown: "Down" };
      const key = names[event.key] ?? (event.key.length === 1 ? event.key.toUpperCase() : event.key);
      return (
        (event.ctrlKey || event.metaKey ? "Ctrl+" : "") + (event.altKey ? "Alt+" : "") + (event.shiftKey ? "Shift+" : "") + key
      );
    },

    // An action of the table: 1 to draw, 0 for nothing, -1 for an error (api.result()), 2 for
    // the page's own (a file, the clipboard).
    run: (action, now) => api.runAction(action.index, now),
    // The page's action for the key, or undefined.
    actionForKey(text) {
      const index = api.actionForKey(text);
      return index < 0 ? undefined : actions[index];
    },

    // A link's # part ("#--view=dimetric&--fit"), read by the engine as the command line's
    // options from the initial texts: it becomes the start view. refused: null, or the
    // message; given: whether it held any option.
    link(hash) {
      const answer = api.link(hash);
      return { refused: answer === -1 ? api.result() : null, given: answer === 1 };
    },

    texts: () => fieldKeys.map((_, i) => api.text(i)),
    style: () => ({ outline: api.outline() === 1, hidden: hiddenWords[api.hidden()], clip: api.clip() === 1 }),
    setStyle: (style) => api.style(style.outline ? 1 : 0, hiddenWords.indexOf(style.hidden), style.clip ? 1 : 0),
  };
}

if (typeof module !== "undefined") module.exports = TorusplotView;
