#!/usr/bin/python3
"""The web page in headless Chromium from a loopback server: the default drawing in the page's
WebAssembly engine (as Start draws it and as a gesture draws it), a gesture step as the
user makes it (the Right key on the canvas: the turn, the drawing, the canvas painted) plain
and with Outline and Hidden Lines Dashed, and the first picture of a link from a cold cache
(the browser's cache, the page's offline copy and its service worker cleared first): from the
page's request to its drawing done, as the browser's clock counts it from the start of the
navigation; and the page's size, every file it serves, before compression.
Medians and bests of RUNS, and each median as a ratio to the plain gesture step's; the plain
step also as a ratio to the engine's own turn and drawing of the same steps (the page's share).
Usage: bench/web_page_bench.py build-web/web [RUNS]
Needs chromium, chromium-driver and python3-selenium (scripts/deps.sh installs them).
"""
import os
import socket
import subprocess
import sys
import time

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.support.ui import WebDriverWait

PAGE = sys.argv[1]
RUNS = int(sys.argv[2]) if len(sys.argv) > 2 else 30

# A second engine of the page's own script, timed around tp_draw.
ENGINE_TIMES = """
const [runs, done] = arguments;
TorusplotEngine().then((engine) => {
  const initial = engine.cwrap("tp_initial_texts", null, []);
  const draw = engine.cwrap("tp_draw", "number", ["number"]);
  const result = {};
  for (const [name, byCurve] of [["Start", 1], ["gesture", 0]]) {
    const times = [];
    for (let i = 0; i < runs + 5; ++i) {
      initial();
      const start = performance.now();
      draw(byCurve);
      if (i >= 5) times.push(performance.now() - start);
    }
    result[name] = times;
  }
  // The page's step without the page: the same turns by Right from the initial view, each
  // drawn as a gesture's.
  const right = engine.cwrap("tp_action_for_key", "number", ["string"])("Right");
  const run = engine.cwrap("tp_run_action", "number", ["number", "number"]);
  initial();
  const times = [];
  for (let i = 0; i < runs + 3; ++i) {
    const start = performance.now();
    run(right, start);
    draw(0);
    if (i >= 3) times.push(performance.now() - start);
  }
  result.turns = times;
  done(result);
});
"""

# Right on the canvas until RUNS steps have ended (data-drawing back to "done").
GESTURE_TIMES = """
const [runs, done] = arguments;
const canvas = document.getElementById("canvas");
const times = [];
let start = 0;
const observer = new MutationObserver(() => {
  if (canvas.dataset.drawing !== "done") return;
  times.push(performance.now() - start);
  if (times.length === runs + 3) { observer.disconnect(); done(times.slice(3)); return; }
  setTimeout(step, 0);
});
function step() {
  start = performance.now();
  canvas.dispatchEvent(new KeyboardEvent("keydown", { key: "ArrowRight", bubbles: true }));
}
observer.observe(canvas, { attributes: true, attributeFilter: ["data-drawing"] });
step();
"""


def summary(name, times, plain=None):
    times = sorted(times)
    median = times[len(times) // 2]
    ratio = f", {median / plain:5.2f} x the plain step" if plain else ""
    print(f"{name:36} median {median:7.2f} ms, best {times[0]:7.2f} ms ({len(times)} runs){ratio}")
    return median


def page_size(folder):
    total = 0
    for root, _, files in os.walk(folder):
        total += sum(os.path.getsize(os.path.join(root, name)) for name in files)
    return total


def main():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        port = s.getsockname()[1]
    server = subprocess.Popen([sys.executable, "-m", "http.server", str(port), "--bind", "127.0.0.1",
                               "--directory", PAGE], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    options = Options()
    options.binary_location = "/usr/bin/chromium"
    for argument in ("--headless=new", "--no-sandbox", "--disable-dev-shm-usage", "--window-size=1280,1000"):
        options.add_argument(argument)
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    try:
        driver.set_script_timeout(120)
        # The server may need a moment to listen: retry the first load.
        for _ in range(50):
            try:
                driver.get(f"http://127.0.0.1:{port}/index.html")
                break
            except Exception:
                time.sleep(0.1)
        WebDriverWait(driver, 30).until(lambda d: d.execute_script("return document.body.dataset.ready") == "true")
        engine = driver.execute_async_script(ENGINE_TIMES, RUNS)
        summary("engine, default, Start", engine["Start"])
        summary("engine, default, gesture", engine["gesture"])
        turns = summary("engine, step (Right), no page", engine["turns"])
        plain = summary("page, gesture step (Right)", driver.execute_async_script(GESTURE_TIMES, RUNS))
        print(f"{'page, step / engine, step':36} {plain / turns:5.2f}")
        driver.get(f"http://127.0.0.1:{port}/index.html?styled#--outline&--hidden=dashed")
        WebDriverWait(driver, 30).until(lambda d: d.execute_script("return document.body.dataset.ready") == "true")
        summary("page, step, outline + dashed", driver.execute_async_script(GESTURE_TIMES, RUNS), plain)
        first = []
        origin = f"http://127.0.0.1:{port}"
        for run in range(min(RUNS, 10)):
            # Cold: nothing of the page kept, neither by the browser nor by its offline copy.
            driver.get("about:blank")
            driver.execute_cdp_cmd("Storage.clearDataForOrigin", {"origin": origin, "storageTypes": "all"})
            driver.execute_cdp_cmd("Network.clearBrowserCache", {})
            # A new query makes a new navigation; the link's view is drawn at load.
            driver.get(f"{origin}/index.html?run={run}#--view=isometric&--fit")
            # The page marks each drawing's end; the first mark is the link's picture.
            mark = "const m = performance.getEntriesByName('drawing-done'); return m.length ? m[0].startTime : null"
            WebDriverWait(driver, 30, poll_frequency=0.01).until(lambda d: d.execute_script(mark) is not None)
            first.append(driver.execute_script(mark))
        summary("page, first picture of a link, cold", first, plain)
        print(f"{'page, every file served':36} {page_size(PAGE)} bytes")
    finally:
        driver.quit()
        server.terminate()
        server.wait(timeout=10)


if __name__ == "__main__":
    main()
