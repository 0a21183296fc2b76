"""What the page's tests in headless Chromium share: the loopback server of the page's folder,
Chromium with its profile in the test's own folder, the canvas's pixels and the fields' texts,
the native renderer's picture of those texts, and the checks before a run."""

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
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    webdriver = None

SOURCE_ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CHROMIUM, DRIVER = "/usr/bin/chromium", "/usr/bin/chromedriver"


def missing_tools(renderer):
    missing = [path for path in (CHROMIUM, DRIVER, renderer) if not os.path.exists(path)]
    if webdriver is None:
        missing.append("python3-selenium")
    return missing


def newer_source(renderer):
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
    built = os.path.getmtime(renderer)
    for path in files:
        if (path.endswith(".cpp") or os.path.basename(path) in included) and os.path.getmtime(path) > built:
            return path
    return None


def run_tests(renderer):
    """unittest.main, after the checks: exit status 77 (skipped) when a tool is missing, unless
    CI is set; 1 when the renderer is older than one of its sources."""
    missing = missing_tools(renderer)
    if missing:
        print("missing: " + ", ".join(missing))
        sys.exit(1 if os.environ.get("CI") else 77)
    source = newer_source(renderer)
    if source:
        print(f"the renderer {renderer} is older than {source}: rebuild it (cmake --build --preset default)")
        sys.exit(1)
    unittest.main(argv=sys.argv[:1], verbosity=2)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    """The page's folder; requests are not logged, errors go to stderr. While the server is
    paused a connection is closed unanswered, as a network that is down fails it."""

    def handle(self):
        if self.server.answering:
            super().handle()

    def log_message(self, format, *args):
        pass

    def log_error(self, format, *args):
        sys.stderr.write("page server: " + (format % args) + "\n")


class Server:
    """A server of a folder on loopback, bound to port 0 in this process: no other process can
    take the port between choosing it and listening on it. One that cannot start raises here.
    Paused, it keeps its port and answers nothing (nothing waits to be answered on resuming)."""

    def __init__(self, folder):
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                                      functools.partial(QuietHandler, directory=folder))
        self.server.answering = True
        self.port = self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def pause(self):
        self.server.answering = False

    def resume(self):
        self.server.answering = True

    def stop(self):
        self.server.shutdown()
        self.server.server_close()
        self.thread.join(timeout=10)


def chromium(home):
    """Headless Chromium whose profile, crash reports and caches stay in the folder home.
    Its temporary folder is home named relatively, from home as the working folder: Chromium
    makes a Unix socket there (its one instance per profile), and a socket's path has at most
    107 bytes, which a build tree deep enough would pass if it were absolute."""
    options = Options()
    options.binary_location = CHROMIUM
    for argument in ("--headless=new", "--no-sandbox", "--disable-dev-shm-usage", "--window-size=1280,1000",
                     "--lang=en-US", "--user-data-dir=" + os.path.join(home, "profile"),
                     "--disable-crash-reporter", "--disable-breakpad"):
        options.add_argument(argument)
    environment = dict(os.environ, HOME=home, TMPDIR=".",
                       XDG_CONFIG_HOME=os.path.join(home, "config"),
                       XDG_CACHE_HOME=os.path.join(home, "cache"),
                       XDG_RUNTIME_DIR=os.path.join(home, "runtime"))
    os.makedirs(environment["XDG_RUNTIME_DIR"], 0o700, exist_ok=True)
    driver = webdriver.Chrome(service=Service(DRIVER, env=environment, popen_kw={"cwd": home}), options=options)
    driver.set_page_load_timeout(WAIT_SECONDS)
    driver.set_script_timeout(WAIT_SECONDS)
    return driver


def load_until_ready(driver, url):
    """Loads the page until it says it is ready: a load that fails or times out on a busy machine
    is asked again, up to a deadline."""
    deadline = time.monotonic() + WAIT_SECONDS
    while True:
        driver.get("about:blank")
        try:
            driver.get(url)
            WebDriverWait(driver, max(1, deadline - time.monotonic())).until(
                lambda d: d.execute_script("return document.body.dataset.ready === 'true'"))
            return
        except Exception:
            if time.monotonic() > deadline:
                raise
            time.sleep(0.2)


def own_folder(test_class, prefix):
    """A folder inside the test's own (TEST_WORK_DIR), removed after the class's tests."""
    folder = tempfile.mkdtemp(prefix=prefix, dir=os.environ.get("TEST_WORK_DIR"))
    test_class.addClassCleanup(shutil.rmtree, folder, ignore_errors=True)
    return folder


def field_texts(driver):
    return driver.execute_script(
        "return Object.fromEntries(arguments[0].map((key) => [key, document.getElementsByName(key)[0].value]))",
        FIELDS)


# Script put before a test's own: rgbOf(data) gives RGBA image data as base64 RGB bytes, row by
# row, and imageOf(blob) an image file's {rgb, width, height}, decoded by the browser.
PIXELS_SCRIPT = """
    function rgbOf(data) {
      let rgb = '';
      for (let p = 0; p < data.length; p += 4) rgb += String.fromCharCode(data[p], data[p + 1], data[p + 2]);
      return btoa(rgb);
    }
    async function imageOf(blob) {
      const image = await createImageBitmap(blob);
      const g = new OffscreenCanvas(image.width, image.height).getContext('2d');
      g.drawImage(image, 0, 0);
      return {rgb: rgbOf(g.getImageData(0, 0, image.width, image.height).data), width: image.width,
              height: image.height};
    }
"""


def canvas_pixels(driver):
    """The canvas as RGB bytes, row by row."""
    encoded = driver.execute_script(PIXELS_SCRIPT + """
        return rgbOf(document.getElementById('canvas').getContext('2d').getImageData(0, 0, 600, 500).data);""")
    return base64.b64decode(encoded)


def renderer_file(renderer, texts, options, extension):
    """The renderer's file of the texts with the options (a style, --sheet, --frames), as bytes."""
    with tempfile.TemporaryDirectory(dir=os.environ.get("TEST_WORK_DIR")) as folder:
        output = os.path.join(folder, "file." + extension)
        args = [renderer] + [f"--{key}={texts[key]}" for key in FIELDS] + list(options) + ["-o", output]
        status = subprocess.run(args, capture_output=True, timeout=120).returncode
        assert status in (0, 1), f"renderer status {status} for {args}"
        with open(output, "rb") as f:
            return f.read()


def rendered(renderer, texts, fmt, style=()):
    """The renderer's picture of the texts (in the style's options), as PPM pixels (RGB) or SVG bytes."""
    data = renderer_file(renderer, texts, style, fmt)
    return data[len(b"P6\n600 500\n255\n"):] if fmt == "ppm" else data


class PageCase(unittest.TestCase):
    """A class of tests on one browser and one server of the page: a subclass names the page's
    folder, the renderer and its own folder's prefix."""

    page = renderer = None
    folder_prefix = "page-test-"

    @classmethod
    def setUpClass(cls):
        cls.server = Server(cls.page)
        cls.port = cls.server.port
        cls.home = own_folder(cls, cls.folder_prefix)
        cls.driver = chromium(cls.home)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.stop()

    def open(self, hash_part=""):
        load_until_ready(self.driver, f"http://127.0.0.1:{self.port}/index.html{hash_part}")
        self.canvas = self.driver.find_element("id", "canvas")

    def wait_drawn(self):
        WebDriverWait(self.driver, WAIT_SECONDS).until(
            lambda d: d.execute_script("return document.getElementById('canvas').dataset.drawing") == "done")

    def texts(self):
        return field_texts(self.driver)

    def type_texts(self, changes):
        for key, text in changes.items():
            field = self.driver.find_element("name", key)
            field.clear()
            field.send_keys(text)

    def pixels(self):
        return canvas_pixels(self.driver)

    def assertPictureIsRenderers(self):
        texts = self.texts()
        self.assertTrue(self.pixels() == rendered(self.renderer, texts, "ppm"),
                        f"the canvas differs from the renderer's for {texts}")
