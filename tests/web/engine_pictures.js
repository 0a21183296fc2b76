// The page's engine (WebAssembly) under node draws every picture of tests/exactness/views.txt
// as the x86-64 renderer does: its canvas byte for byte the renderer's PPM, its SVG the
// renderer's SVG (hashes in tests/exactness/reference.sha256). Each line's options but its
// output are given as a link's # part, so the page reads them as the renderer does. A few
// links that the renderer refuses are refused with its words.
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

// A line's options as a link ("#--view&isometric&--outline"), and its output.
function parseLine(line) {
  const words = line.trim().split(/\s+/);
  const at = words.indexOf("-o");
  const output = words[at + 1];
  words.splice(at, 2);
  return { link: "#" + words.map(encodeURIComponent).join("&"), output };
}

require(path.resolve(process.argv[2]))().then((engine) => {
  const api = {
    link: engine.cwrap("tp_link", "number", ["string"]),
    draw: engine.cwrap("tp_draw", "number", ["number"]),
    curves: engine.cwrap("tp_curves", "number", []),
    rgba: engine.cwrap("tp_rgba", "number", ["number"]),
    svg: engine.cwrap("tp_svg", "number", []),
    result: engine.cwrap("tp_result", "string", []),
    // The command of the texts the links set (the fields'), drawn or not.
    command: ((command) => () => command(1))(engine.cwrap("tp_command", "string", ["number"])),
  };
  // A sheet is the renderer's (and the arm64 build's) only.
  const rendererOnly = /(^|\s)--sheet\b/;
  const lines = fs
    .readFileSync(path.join(exactness, "views.txt"), "utf8")
    .split("\n")
    .filter((line) => line.trim() !== "" && !line.startsWith("#") && !rendererOnly.test(line));
  const header = Buffer.from("P6\n600 500\n255\n");
  let failures = 0;
  let compared = 0;
  const started = process.hrtime.bigint();
  for (const [index, line] of lines.entries()) {
    const { link, output } = parseLine(line);
    if (api.link(link) === -1) throw new Error(`${line}: ${api.result()}`);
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
  // Links refused as the command line refuses them, the view left as it was.
  const refused = [
    ["#--view=iso", 'unknown view "iso" (isometric, dimetric, cavalier, cabinet, planometric, front, top, side)'],
    ["#--i1=0&--i2=0&--j1=0&--j2=0&--k1=0&--k2=0&--fit",
     "--fit: the torus has no extent that the window fields can hold with this projection."],
    ["#--hidden=dotted", '--hidden: "dotted" is not show, dashed or hide.'],
    ["#--output=a.png", 'unknown option "--output"'],
    ["#--fit&isometric", 'unexpected argument "isometric"'],
  ];
  let linkFailures = 0;
  api.link("#--view=top&--outline");
  const before = api.command();
  for (const [link, message] of refused) {
    if (api.link(link) === -1 && api.result() === message && api.command() === before) continue;
    ++linkFailures;
    console.log(`${link}: "${api.result()}", not "${message}"`);
  }
  // Abbreviated, in capitals and percent-encoded, as a command line would have it.
  const accepted = [
    ["#--vi=TOP&--o&--hid%3DDashed&--x1&-6", "torusplot-render --i1=0 --i2=-1 --k2=0 --x1=-6 "],
  ];
  for (const [link, start] of accepted) {
    if (api.link(link) === 1 && api.command().startsWith(start) && api.command().includes("--outline --hidden dashed")) continue;
    ++linkFailures;
    console.log(`${link}: ${api.command()}`);
  }
  const ms = Number(process.hrtime.bigint() - started) / 1e6;
  console.log(`${compared - failures} of ${compared} pictures equal the renderer's (${lines.length} drawings, ${ms.toFixed(0)} ms)`);
  const links = refused.length + accepted.length;
  console.log(`${links - linkFailures} of ${links} links read as the command line reads them`);
  process.exit(failures === 0 && linkFailures === 0 ? 0 : 1);
});
