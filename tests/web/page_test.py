#!/usr/bin/python3
"""The web page in headless Chromium, served from loopback: texts typed, Start, gestures, keys,
a link's options, the error report and Save SVG, each picture compared pixel for pixel with
the native renderer's for the texts the page's fields then hold.

Usage: page_test.py PAGE_FOLDER RENDERER
Exit status 77 (skipped) when Chromium, its driver, Selenium or the renderer is missing,
unless CI is set: then that is a failure. A renderer older than one of its sources fails.
"""

import base64
import functools
import http.server
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

FIELDS = ["i1", "i2", "j1", "j2", "k1", "k2", "x1", "x2", "y1", "y2", "fi1", "fi2", "psi1", "psi2"]
WAIT_SECONDS = 30

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.options import Options
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    webdriver = None

PAGE, RENDERER = sys.argv[1], sys.argv[2]
SOURCE_ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CHROMIUM, DRIVER = "/usr/bin/chromium", "/usr/bin/chromedriver"


def missing_tools():
    missing = [path for path in (CHROMIUM, DRIVER, RENDERER) if not os.path.exists(path)]
    if webdriver is None:
        missing.append("python3-selenium")
    return missing


def newer_source():
    """A source of the renderer changed after it was built, if any: the pictures compared with
    would be an older program's. Its sources: the rooms' .cpp files, all in its libraries, and
    the headers they include (a header only the program with windows includes is not one)."""
    files = [os.path.join(folder, name)
             for room in ("engine", "imagefile", "picture", "tools")
             for folder, _, names in os.walk(os.path.join(SOURCE_ROOT, room))
             for name in names if name.endswith((".cpp", ".h"))]
    included = set()
    for path in files:
        with open(path, encoding="utf-8", errors="replace") as f:
            included.update(re.findall(r'^#include "([^"]+)"', f.read(), re.MULTILINE))
    built = os.path.getmtime(RENDERER)
    for path in files:
        if (path.endswith(".cpp") or os.path.basename(path) in included) and os.path.getmtime(path) > built:
            return path
    return None


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    """The page's folder; requests are not logged, errors go to stderr."""

    def log_message(self, format, *args):
        pass

    def log_error(self, format, *args):
        sys.stderr.write("page server: " + (format % args) + "\n")


def rendered(texts, fmt, style=()):
    """The renderer's picture of the texts (in the style's options), as PPM pixels (RGB) or SVG bytes."""
    with tempfile.TemporaryDirectory(dir=os.environ.get("TEST_WORK_DIR")) as folder:
        output = os.path.join(folder, "picture." + fmt)
        args = [RENDERER] + [f"--{key}={texts[key]}" for key in FIELDS] + list(style) + ["-o", output]
        status = subprocess.run(args, capture_output=True, timeout=60).returncode
        assert status in (0, 1), f"renderer status {status} for {texts}"
        with open(output, "rb") as f:
            data = f.read()
    return data[len(b"P6\n600 500\n255\n"):] if fmt == "ppm" else data


class Page(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # The server binds port 0 itself, in this process: no other process can take the port
        # between choosing it and listening on it. A server that cannot start raises here.
        cls.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                                     functools.partial(QuietHandler, directory=PAGE))
        cls.port = cls.server.server_address[1]
        cls.serving = threading.Thread(target=cls.server.serve_forever, daemon=True)
        cls.serving.start()
        # Chromium's profile, crash reports and caches stay in a folder of the test's own.
        cls.home = tempfile.mkdtemp(prefix="page-test-", dir=os.environ.get("TEST_WORK_DIR"))
        cls.addClassCleanup(shutil.rmtree, cls.home, ignore_errors=True)
        options = Options()
        options.binary_location = CHROMIUM
        for argument in ("--headless=new", "--no-sandbox", "--disable-dev-shm-usage", "--window-size=1280,1000",
                         "--lang=en-US", "--user-data-dir=" + os.path.join(cls.home, "profile"),
                         "--disable-crash-reporter", "--disable-breakpad"):
            options.add_argument(argument)
        environment = dict(os.environ, HOME=cls.home, TMPDIR=cls.home,
                           XDG_CONFIG_HOME=os.path.join(cls.home, "config"),
                           XDG_CACHE_HOME=os.path.join(cls.home, "cache"),
                           XDG_RUNTIME_DIR=os.path.join(cls.home, "runtime"))
        os.mkdir(environment["XDG_RUNTIME_DIR"], 0o700)
        cls.driver = webdriver.Chrome(service=Service(DRIVER, env=environment), options=options)
        cls.driver.set_page_load_timeout(WAIT_SECONDS)
        cls.driver.set_script_timeout(WAIT_SECONDS)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.shutdown()
        cls.server.server_close()
        cls.serving.join(timeout=10)

    def open(self, hash_part=""):
        # The page is asked for until it answers (a load that fails or times out on a busy
        # machine is asked again), up to a deadline.
        deadline = time.monotonic() + WAIT_SECONDS
        while True:
            self.driver.get("about:blank")
            try:
                self.driver.get(f"http://127.0.0.1:{self.port}/index.html{hash_part}")
                WebDriverWait(self.driver, max(1, deadline - time.monotonic())).until(
                    lambda d: d.execute_script("return document.body.dataset.ready === 'true'"))
                break
            except Exception:
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.2)
        self.canvas = self.driver.find_element(By.ID, "canvas")

    def wait_drawn(self):
        WebDriverWait(self.driver, WAIT_SECONDS).until(
            lambda d: d.execute_script("return document.getElementById('canvas').dataset.drawing") == "done")

    def texts(self):
        return {key: self.driver.find_element(By.NAME, key).get_attribute("value") for key in FIELDS}

    def type_texts(self, changes):
        for key, text in changes.items():
            field = self.driver.find_element(By.NAME, key)
            field.clear()
            field.send_keys(text)

    def pixels(self):
        """The canvas as RGB bytes, row by row."""
        encoded = self.driver.execute_script("""
            const data = document.getElementById('canvas').getContext('2d').getImageData(0, 0, 600, 500).data;
            let rgb = '';
            for (let p = 0; p < data.length; p += 4)
              rgb += String.fromCharCode(data[p], data[p + 1], data[p + 2]);
            return btoa(rgb);""")
        return base64.b64decode(encoded)

    def assertPictureIsRenderers(self):
        texts = self.texts()
        self.assertTrue(self.pixels() == rendered(texts, "ppm"), f"the canvas differs from the renderer's for {texts}")

    def test_start_draws_typed_texts_curve_by_curve(self):
        self.open()
        self.assertIsNone(self.canvas.get_attribute("data-drawing"))
        # Every state the canvas goes through, and every paint, from the click on.
        self.driver.execute_script("""
            window.states = [];
            new MutationObserver(() => states.push(document.getElementById('canvas').dataset.drawing))
                .observe(document.getElementById('canvas'), {attributes: true, attributeFilter: ['data-drawing']});
            window.paints = 0;
            const put = CanvasRenderingContext2D.prototype.putImageData;
            CanvasRenderingContext2D.prototype.putImageData = function (...a) { ++paints; return put.apply(this, a); };""")
        self.type_texts({"fi2": "4.71", "psi1": "-1.57", "psi2": "1.57 "})
        self.driver.find_element(By.ID, "start").click()
        self.wait_drawn()
        self.assertEqual(self.driver.execute_script("return states"), ["running", "done"])
        self.assertGreater(self.driver.execute_script("return paints"), 10)
        self.assertPictureIsRenderers()
        # Return in a field is Start, with the texts as they stand.
        self.type_texts({"x1": "-6", "y2": "4"})
        self.driver.find_element(By.NAME, "y2").send_keys(Keys.ENTER)
        self.wait_drawn()
        self.assertEqual(self.texts()["x1"], "-6")
        self.assertPictureIsRenderers()

    def test_gestures_and_keys_draw_what_the_fields_say(self):
        self.open()
        self.driver.find_element(By.ID, "start").click()
        self.wait_drawn()
        steps = [
            ("turn and tilt by a drag", lambda: ActionChains(self.driver).move_to_element_with_offset(
                self.canvas, -50, -40).click_and_hold().move_by_offset(37, 23).move_by_offset(20, -5).release()
             .perform()),
            ("isometric view, key 1", lambda: self.canvas.send_keys("1")),
            ("a turn by Right", lambda: self.canvas.send_keys(Keys.ARROW_RIGHT)),
            ("a fine tilt by Shift+Down", lambda: self.canvas.send_keys(Keys.SHIFT + Keys.ARROW_DOWN)),
            ("zoom by +", lambda: self.canvas.send_keys("+")),
            ("the wheel about a point", lambda: self.driver.execute_script("""
                const c = document.getElementById('canvas'), box = c.getBoundingClientRect();
                c.dispatchEvent(new WheelEvent('wheel', {deltaY: -200, deltaMode: 0, clientX: box.left + 150,
                                                         clientY: box.top + 100, bubbles: true, cancelable: true}));""")),
            ("Fit", lambda: self.driver.find_element(By.ID, "fit").click()),
            ("a middle-button drag", lambda: self.driver.execute_script("""
                const c = document.getElementById('canvas'), box = c.getBoundingClientRect();
                const at = (type, x, y) => c.dispatchEvent(new PointerEvent(type, {button: 1, buttons: 4,
                    pointerId: 7, clientX: box.left + x, clientY: box.top + y, bubbles: true}));
                at('pointerdown', 300, 250); at('pointermove', 340, 230); at('pointerup', 340, 230);""")),
            ("the Top view from the list", lambda: self.driver.execute_script("""
                const s = document.getElementById('views'); s.value = '6';
                s.dispatchEvent(new Event('change'));""")),
        ]
        seen = [self.texts()]
        for name, step in steps:
            with self.subTest(name):
                step()
                self.wait_drawn()
                self.assertNotEqual(self.texts(), seen[-1], "the gesture wrote no field")
                seen.append(self.texts())
                self.assertPictureIsRenderers()
        # Back walks the views drawn, Forward returns; Home resets the projection and window.
        self.canvas.send_keys(Keys.ALT + Keys.ARROW_LEFT)
        self.wait_drawn()
        self.assertEqual(self.texts(), seen[-2])
        self.assertPictureIsRenderers()
        self.canvas.send_keys(Keys.CONTROL + Keys.SHIFT + "z")
        self.wait_drawn()
        self.assertEqual(self.texts(), seen[-1])
        self.canvas.send_keys(Keys.HOME)
        self.wait_drawn()
        self.assertEqual(self.texts(), seen[0])
        self.assertPictureIsRenderers()

    def test_link_opens_a_view(self):
        self.open("#--view=dimetric&--fit&--psi2=3.14")
        self.wait_drawn()
        self.assertEqual(self.texts()["psi2"], "3.14")
        self.assertEqual(self.texts()["i1"], "-0.371572")
        self.assertPictureIsRenderers()

    def test_link_takes_the_command_lines_options(self):
        # Abbreviated and in capitals as a command line may have them; drawn in the style.
        self.open("#--view=ISOMETRIC&--outl&--hidden&Dashed")
        self.wait_drawn()
        self.assertEqual(self.texts()["i1"], "-0.866025")
        self.assertTrue(self.pixels() == rendered(self.texts(), "ppm", ["--outline", "--hidden", "dashed"]),
                        "the canvas differs from the renderer's")
        # Refused in the command line's words, the views listed.
        self.open("#--view=iso&--fit")
        report = self.driver.find_element(By.ID, "report")
        WebDriverWait(self.driver, WAIT_SECONDS).until(lambda d: report.get_attribute("open") is not None)
        self.assertEqual(self.driver.find_element(By.ID, "report-text").text,
                         'unknown view "iso" (isometric, dimetric, cavalier, cabinet, planometric, front, top, side)')

    def test_error_reports_in_the_programs_words(self):
        cases = [
            # A text that is not a number: nothing is drawn, the canvas keeps its picture.
            ({"x1": "abc"}, 'x left edge: "abc" is not a number.'),
            # An arithmetic error: the part drawn before it stays.
            ({"x1": "1e-30", "x2": "2e-30"}, "Invalid floating point operation."),
        ]
        for changes, message in cases:
            with self.subTest(message):
                self.open()
                self.driver.find_element(By.ID, "start").click()
                self.wait_drawn()
                self.type_texts(changes)
                self.driver.find_element(By.ID, "start").click()
                self.wait_drawn()
                report = self.driver.find_element(By.ID, "report")
                self.assertTrue(report.get_attribute("open") is not None)
                self.assertEqual(self.driver.find_element(By.ID, "report-text").text, message)
                self.driver.find_element(By.ID, "report-ok").click()
                if "abc" not in changes.values():
                    self.assertPictureIsRenderers()

    def test_save_svg_is_the_renderers(self):
        self.open("#--view=cabinet&--fit")
        self.wait_drawn()
        self.driver.execute_script("""
            window.saved = null;
            URL.createObjectURL = (blob) => { blob.text().then((t) => (window.saved = t)); return 'blob:none'; };
            HTMLAnchorElement.prototype.click = () => {};""")
        self.driver.find_element(By.ID, "save-svg").click()
        WebDriverWait(self.driver, WAIT_SECONDS).until(lambda d: d.execute_script("return window.saved !== null"))
        svg = self.driver.execute_script("return window.saved").encode()
        self.assertTrue(svg == rendered(self.texts(), "svg"), "the SVG differs from the renderer's")

    def test_copy_view_as_command(self):
        self.open("#--x1=-6&--fi2=3%20")
        self.wait_drawn()
        self.canvas.send_keys(Keys.CONTROL + Keys.SHIFT + "c")
        self.assertEqual(self.driver.find_element(By.ID, "status").text,
                         "torusplot-render --x1=-6 --fi2='3 ' -o torus.png")

    def test_a_drag_is_one_step_zoom_stops_and_a_changed_link_is_drawn(self):
        self.open("#--view=dimetric&--fit")
        self.wait_drawn()
        link = self.texts()
        # Ten moves of one drag: one step of Back.
        self.driver.execute_script("""
            const c = document.getElementById('canvas'), box = c.getBoundingClientRect();
            const at = (type, x, y) => c.dispatchEvent(new PointerEvent(type, {button: 0, buttons: 1,
                pointerId: 9, clientX: box.left + x, clientY: box.top + y, bubbles: true}));
            at('pointerdown', 300, 250);
            for (let m = 1; m <= 10; ++m) at('pointermove', 300 + 6 * m, 250 + 2 * m);
            at('pointerup', 360, 270);""")
        self.wait_drawn()
        self.assertNotEqual(self.texts(), link)
        self.canvas.send_keys(Keys.ALT + Keys.ARROW_LEFT)
        self.wait_drawn()
        self.assertEqual(self.texts(), link)
        # A changed # part is drawn, and Home returns to it.
        self.driver.execute_script("location.hash = '#--view=top&--fit'")
        WebDriverWait(self.driver, WAIT_SECONDS).until(lambda d: self.texts()["i1"] != link["i1"])
        self.wait_drawn()
        top = self.texts()
        self.canvas.send_keys(Keys.ARROW_LEFT)
        self.wait_drawn()
        self.assertNotEqual(self.texts(), top)
        self.canvas.send_keys(Keys.HOME)
        self.wait_drawn()
        self.assertEqual(self.texts(), top)
        self.assertPictureIsRenderers()
        # From the start view, zooming in stops where no line would be left, and the status
        # line says why.
        self.open()
        self.driver.find_element(By.ID, "start").click()
        self.wait_drawn()
        self.canvas.send_keys("+" * 13)
        self.wait_drawn()
        self.assertTrue(self.driver.find_element(By.ID, "status").text.startswith("Zoom stops here"))
        self.assertPictureIsRenderers()


if __name__ == "__main__":
    missing = missing_tools()
    if missing:
        print("missing: " + ", ".join(missing))
        sys.exit(1 if os.environ.get("CI") else 77)
    source = newer_source()
    if source:
        print(f"the renderer {RENDERER} is older than {source}: rebuild it (cmake --build --preset default)")
        sys.exit(1)
    unittest.main(argv=sys.argv[:1], verbosity=2)
