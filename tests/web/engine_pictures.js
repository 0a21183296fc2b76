// The page's engine (WebAssembly) under node draws every picture of tests/exactness/views.txt
// as the x86-64 renderer does: its canvas byte for byte the renderer's PPM, its SVG the
// renderer's SVG (hashes in tests/exactness/reference.sha256).
// Usage: node --no-experimental-fetch engine_pictures.js BUILD-WEB/web/torusplot.js
"use strict";
const crypto = require("crypto");
const fs = require("fs");
const path = require("path");

const exactness = path.join(__dirname, "..", "exactness");
const reference = new Map(
  fs
    .readFileSync(path.join(exactness, "reference.sha256"), "utf8")
    .trim()
    .split("\n")
    .map((line) => [line.slice(66), line.slice(0, 64)])
);
const sha256 = (bytes) => crypto.createHash("sha256").update(bytes).digest("hex");

// The words of a line as the renderer reads them: value options, --view, --fit, -o.
function parseLine(line) {
  const words = line.trim().split(/\s+/);
  const options = [];
  let output = null;
  for (let i = 0; i < words.length; ++i) {
    if (words[i] === "-o") output = words[++i];
    else if (words[i] === "--fit") options.push(["fit", ""]);
    else if (words[i].includes("=")) options.push(words[i].slice(2).split(/=(.*)/s).slice(0, 2));
    else options.push([words[i].slice(2), words[i + 1]]), ++i;
  }
  return { options, output };
}

require(path.resolve(process.argv[2]))().then((engine) => {
  const api = {
    initial: engine.cwrap("tp_initial_texts", null, []),
    option: engine.cwrap("tp_option", "number", ["string", "string"]),
    draw: engine.cwrap("tp_draw", "number", ["number"]),
    curves: engine.cwrap("tp_curves", "number", []),
    rgba: engine.cwrap("tp_rgba", "number", ["number"]),
    svg: engine.cwrap("tp_svg", "number", []),
    result: engine.cwrap("tp_result", "string", []),
  };
  // The page draws the default style alone: lines with the drawing's style options, an
  // axonometry, a convention or a sheet are the renderer's (and the arm64 build's) only.
  const rendererOnly = /(^|\s)--(outline|hidden|clip|axonometry|convention|sheet)\b/;
  const lines = fs
    .readFileSync(path.join(exactness, "views.txt"), "utf8")
    .split("\n")
    .filter((line) => line.trim() !== "" && !line.startsWith("#") && !rendererOnly.test(line));
  const header = Buffer.from("P6\n600 500\n255\n");
  let failures = 0;
  let compared = 0;
  const started = process.hrtime.bigint();
  for (const [index, line] of lines.entries()) {
    const { options, output } = parseLine(line);
    api.initial();
    for (const [name, value] of options) {
      if (!api.option(name, value)) throw new Error(`${line}: ${api.result()}`);
    }
    api.draw(index % 2); // curve by curve as Start, or whole as a gesture: the same picture
    const rgba = engine.HEAPU8.subarray(api.rgba(api.curves()), api.rgba(api.curves()) + 600 * 500 * 4);
    const rgb = Buffer.alloc(600 * 500 * 3);
    for (let p = 0; p < 600 * 500; ++p) rgb.set(rgba.subarray(4 * p, 4 * p + 3), 3 * p);
    const checks = [[`${output}.ppm`, Buffer.concat([header, rgb])]];
    if (output.endsWith(".svg")) {
      if (!api.svg()) throw new Error(`${line}: ${api.result()}`);
      checks.push([output, Buffer.from(api.result(), "utf8")]);
    }
    for (const [name, bytes] of checks) {
      ++compared;
      if (sha256(bytes) === reference.get(name)) continue;
      ++failures;
      console.log(`differs from the renderer's: ${name} (${line})`);
    }
  }
  const ms = Number(process.hrtime.bigint() - started) / 1e6;
  console.log(`${compared - failures} of ${compared} pictures equal the renderer's (${lines.length} drawings, ${ms.toFixed(0)} ms)`);
  process.exit(failures === 0 ? 0 : 1);
});
