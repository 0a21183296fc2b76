// The page's engine (WebAssembly) under node: the default drawing, as Start draws it
// (keeping what each curve changed) and as a gesture step draws it (the picture alone), plain
// and with Outline and Hidden Lines Dashed.
// Usage: NODE_PATH=/usr/share/nodejs node --no-experimental-fetch bench/web_bench.js build-web/web/torusplot.js [runs]
"use strict";
const path = require("path");

const repetitions = Number(process.argv[3] || 50);
const warmUp = 5;

require(path.resolve(process.argv[2]))().then((engine) => {
  const initial = engine.cwrap("tp_initial_texts", null, []);
  const draw = engine.cwrap("tp_draw", "number", ["number"]);
  const style = engine.cwrap("tp_style", "number", ["number", "number", "number"]);
  for (const [name, byCurve, outline, hidden] of [
    ["Start", 1, 0, 0],
    ["gesture", 0, 0, 0],
    ["styled gesture", 0, 1, 1],
  ]) {
    const times = [];
    for (let i = 0; i < warmUp + repetitions; ++i) {
      initial();
      style(outline, hidden, 0);
      const start = process.hrtime.bigint();
      if (draw(byCurve) !== 0) throw new Error("the default drawing failed");
      if (i >= warmUp) times.push(Number(process.hrtime.bigint() - start) / 1e6);
    }
    times.sort((a, b) => a - b);
    const median = times[Math.floor(times.length / 2)];
    console.log(`default drawing, ${name}: median ${median.toFixed(2)} ms, best ${times[0].toFixed(2)} ms`);
  }
});
