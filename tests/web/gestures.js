// The gesture table (tests/gestures/gestures.json) through the page's engine under node, each
// event passed on as the page passes it (web/pageview.js, as page.js calls it); after every
// step the texts, the style and the reason of a stop are compared with the viewing model's
// answer written in the table, and the table's own rules (same_as, differs_from, stopped).
// Usage: node --no-experimental-fetch gestures.js BUILD-WEB/web/torusplot.js
"use strict";
const fs = require("fs");
const path = require("path");
const TorusplotView = require(path.join(__dirname, "..", "..", "web", "pageview.js"));

const table = JSON.parse(fs.readFileSync(path.join(__dirname, "..", "gestures", "gestures.json"), "utf8"));

// The page's handlers without the document: a step's answer drawn when it asks, as the
// page's drawWhole draws it; an error is a fault of the step.
function page(engine) {
  const view = TorusplotView(engine);
  const api = view.api;
  let status = "";
  const answer = (result) => {
    if (result === -1) throw new Error(api.result());
    if (result === 1 && api.draw(0) === 2) throw new Error(api.result());
    status = api.status();
    return result;
  };
  const action = (name) => {
    const found = view.actionNamed(name);
    if (!found) throw new Error(`the page has no ${name}`);
    answer(view.run(found, 0));
  };
  const link = (options) => {
    const { refused } = view.link("#" + options.map(encodeURIComponent).join("&"));
    if (refused) throw new Error(refused);
    api.draw(0);
  };
  return {
    state() {
      const state = { texts: view.texts(), style: view.style(), status };
      status = "";
      return state;
    },
    link,
    relink: link, // the page's # part changed
    start: () => api.draw(1),
    type: (field, text) => api.setText(view.fieldKeys.indexOf(field), text),
    drag(button, moves) {
      api.dragBegin(button === "turn" ? 0 : 1);
      for (const [dx, dy] of moves) answer(api.drag(dx, dy));
      answer(api.dragEnd());
    },
    key(text, now) {
      const found = view.actionForKey(text);
      if (!found) throw new Error(`the page has no key ${text}`);
      answer(view.run(found, now));
    },
    wheel: (x, y, notches, now) => answer(api.zoom(x, y, notches, now)),
    pause: (now) => api.step(now), // the page's timer, at the burst's end
    view(key) {
      const found = view.actions.find((a) => a.page && a.view === key);
      if (!found) throw new Error(`the page has no view ${key}`);
      answer(view.run(found, 0));
    },
    fit: () => action("Fit"),
    turnBy: (turn, tilt) => answer(api.turnBy(turn, tilt)),
    axonometry: (alpha, beta, scales) => answer(api.axonometry(alpha, beta, ...scales)),
    style: (style) => answer(view.setStyle(style)),
    back: () => action("Back"),
    forward: () => action("Forward"),
    home: () => action("Reset"),
  };
}

const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);
const sameView = (a, b) => a && b && same(a.texts, b.texts) && same(a.style, b.style);

// The table's clock, as the model's driver keeps it (tests/gestures/gesturetable.h).
const kPressMs = 50;
const kPauseMs = 1000;

async function runCase(factory, testCase) {
  const face = page(await factory());
  const faults = [];
  const labels = new Map();
  let now = 0;
  face.link(testCase.link ?? []);
  testCase.steps.forEach((step, n) => {
    const where = `step ${n + 1} (${step.do})`;
    now += kPressMs;
    try {
      const count = step.count ?? 1;
      switch (step.do) {
        case "start": face.start(); break;
        case "type": face.type(step.field, step.text); break;
        case "drag": face.drag(step.button, step.moves); break;
        case "keys": for (let k = 0; k < count; ++k, now += kPressMs) face.key(step.key, now); break;
        case "wheel":
          for (let k = 0; k < count; ++k, now += kPressMs) face.wheel(step.at[0], step.at[1], step.notches, now);
          break;
        case "pause": now += kPauseMs; face.pause(now); break;
        case "view": face.view(step.name); break;
        case "fit": face.fit(); break;
        case "turn_by": face.turnBy(step.turn, step.tilt); break;
        case "axonometry": face.axonometry(step.alpha, step.beta, step.scales ?? [1, 1, 1]); break;
        case "style":
          face.style({ outline: step.outline ?? false, hidden: step.hidden ?? "show", clip: step.clip ?? false });
          break;
        case "back": face.back(); break;
        case "forward": face.forward(); break;
        case "home": face.home(); break;
        case "link": face.relink(step.options); break;
        default: throw new Error(`unknown step ${step.do}`);
      }
    } catch (error) {
      faults.push(`${where}: ${error.message}`);
      return;
    }
    const state = face.state();
    const texts = state.texts.join(" ");
    if (step.label) labels.set(step.label, state);
    if (step.same_as && !sameView(state, labels.get(step.same_as)))
      faults.push(`${where}: not the view of "${step.same_as}": ${texts}`);
    if (step.differs_from && sameView(state, labels.get(step.differs_from)))
      faults.push(`${where}: still the view of "${step.differs_from}"`);
    if (step.stopped !== undefined && (state.status !== "") !== step.stopped)
      faults.push(`${where}: ${step.stopped ? "no reason given for a stop" : `stopped: ${state.status}`}: ${texts}`);
    if (step.texts && !same(state.texts, step.texts)) faults.push(`${where}: texts ${texts}, the model's ${step.texts.join(" ")}`);
    if (step.style && !same(state.style, step.style))
      faults.push(`${where}: style ${JSON.stringify(state.style)}, the model's ${JSON.stringify(step.style)}`);
    if (step.status !== undefined && state.status !== step.status)
      faults.push(`${where}: status "${state.status}", the model's "${step.status}"`);
  });
  return faults;
}

(async () => {
  const factory = require(path.resolve(process.argv[2]));
  process.setMaxListeners(4 * table.cases.length); // each case's engine listens for its errors
  let failed = 0;
  for (const testCase of table.cases) {
    const faults = await runCase(factory, testCase); // a fresh engine: a fresh page
    console.log(`${faults.length ? "FAIL" : "ok  "} ${testCase.name}`);
    for (const fault of faults) console.log(`     ${fault}`);
    if (faults.length) ++failed;
  }
  console.log(`${table.cases.length - failed} of ${table.cases.length} cases answered as the model answers`);
  process.exit(failed ? 1 : 0);
})();
