#!/usr/bin/python3
"""The page installed and used without a network, in headless Chromium from a loopback server:
the manifest an install reads and its icons; the page drawn from the service worker's copy with
the network off and the server answering nothing, its picture the native renderer's; a new
build's copy replacing the old one at the next visit with the network back.

Usage: offline_test.py PAGE_FOLDER RENDERER
Exit status 77 (skipped) when Chromium, its driver, Selenium or the renderer is missing,
unless CI is set: then that is a failure.
"""

import json
import os
import re
import shutil
import struct
import sys
import unittest

sys.dont_write_bytecode = True  # no compiled copy of the shared module in the source tree
from pagetesting import (WAIT_SECONDS, Server, canvas_pixels, chromium, field_texts, load_until_ready, own_folder,
                         rendered, run_tests)

try:
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    pass  # run_tests says what is missing

PAGE, RENDERER = sys.argv[1], sys.argv[2]
LINK = "#--view=dimetric&--fit&--psi2=3.14"


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n" and head[12:16] == b"IHDR", f"{path} is not a PNG"
    return struct.unpack(">II", head[16:24])


class Offline(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # A copy of the page's folder: the test makes a new build of it by changing files.
        cls.folder = os.path.join(own_folder(cls, "offline-page-"), "web")
        shutil.copytree(PAGE, cls.folder)
        cls.server = Server(cls.folder)
        cls.url = f"http://127.0.0.1:{cls.server.port}/index.html"
        cls.home = own_folder(cls, "offline-test-")
        cls.driver = chromium(cls.home)
        cls.driver.execute_cdp_cmd("Network.enable", {})

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.stop()

    def network(self, on):
        self.driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": not on, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})

    def caches(self):
        return self.driver.execute_async_script("caches.keys().then(arguments[arguments.length - 1])")

    def cache_name(self):
        with open(os.path.join(self.folder, "serviceworker.js"), encoding="utf-8") as f:
            return re.search(r'const kCache = "([^"]+)";', f.read()).group(1)

    def wait(self, script, why):
        WebDriverWait(self.driver, WAIT_SECONDS).until(lambda d: d.execute_script(script), why)

    def assertDrawsTheRenderersPicture(self):
        self.wait("return document.getElementById('canvas').dataset.drawing === 'done'", "the link is not drawn")
        texts = field_texts(self.driver)
        self.assertEqual(texts["psi2"], "3.14")
        self.assertTrue(canvas_pixels(self.driver) == rendered(RENDERER, texts, "ppm"),
                        f"the canvas differs from the renderer's for {texts}")
        # Every file the page asked for came from its own origin.
        origins = self.driver.execute_script(
            "return performance.getEntriesByType('resource').map((e) => new URL(e.name).origin)")
        self.assertEqual(set(origins) - {f"http://127.0.0.1:{self.server.port}"}, set())

    def test_manifest_names_what_an_install_needs(self):
        with open(os.path.join(PAGE, "manifest.json"), encoding="utf-8") as f:
            manifest = json.load(f)
        for key in ("name", "short_name", "start_url", "scope", "theme_color", "background_color"):
            self.assertIsInstance(manifest.get(key), str, key)
        self.assertEqual(manifest["display"], "standalone")
        self.assertTrue(os.path.isfile(os.path.join(PAGE, manifest["start_url"])))
        sides = []
        for icon in manifest["icons"]:
            with self.subTest(icon["src"]):
                self.assertEqual(icon["type"], "image/png")
                width, height = png_size(os.path.join(PAGE, icon["src"]))
                self.assertEqual(icon["sizes"], f"{width}x{height}")
                sides.append(width)
        # A browser offers to install a page whose manifest has an icon this large at least.
        self.assertGreaterEqual(max(sides, default=0), 144)
        # The page names the manifest, and the service worker keeps every file of the page's
        # folder but itself (a new page file the build copies joins the list by itself).
        with open(os.path.join(PAGE, "index.html"), encoding="utf-8") as f:
            self.assertIn('<link rel="manifest" href="manifest.json">', f.read())
        with open(os.path.join(PAGE, "serviceworker.js"), encoding="utf-8") as f:
            kept = json.loads(re.search(r"const kFiles = (\[.*?\]);", f.read(), re.DOTALL).group(1)
                              .replace(",\n]", "\n]"))
        present = {os.path.relpath(os.path.join(folder, name), PAGE).replace(os.sep, "/")
                   for folder, _, names in os.walk(PAGE) for name in names}
        self.assertEqual(set(kept), present - {"serviceworker.js"})

    def test_installs_opens_offline_and_takes_a_new_version_at_the_next_visit(self):
        old_name = self.cache_name()
        # The first visit: the service worker takes charge once it has its copy.
        load_until_ready(self.driver, self.url + LINK)
        self.wait("return navigator.serviceWorker.controller !== null", "no service worker took charge")
        self.assertEqual(self.caches(), [old_name])
        # Chromium's own word: the manifest parses, and the page may be installed.
        self.assertEqual(self.driver.execute_cdp_cmd("Page.getAppManifest", {})["errors"], [])
        self.assertEqual(self.driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})["installabilityErrors"], [])

        # No network, and a server that answers nothing: the page opens from its copy.
        self.network(False)
        self.server.pause()
        try:
            # The page by its folder's address too, which the copy keeps as index.html.
            for address in (self.url.replace("index.html", ""), self.url):
                with self.subTest(address):
                    load_until_ready(self.driver, address + LINK)
                    self.assertDrawsTheRenderersPicture()
            # Left in the test's folder for a person to look at.
            if os.environ.get("TEST_WORK_DIR"):
                self.driver.save_screenshot(os.path.join(os.environ["TEST_WORK_DIR"], "offline-page.png"))
        finally:
            self.server.resume()
            self.network(True)

        # A new build: a changed file, so a new cache name. The next visit still shows the old
        # build, whose copy it replaces, and says so; the visit after shows the new one.
        new_name = "torusplot-new-build"
        for name, old, new in (("index.html", "<title>torusplot</title>", "<title>torusplot, rebuilt</title>"),
                               ("serviceworker.js", old_name, new_name)):
            path = os.path.join(self.folder, name)
            with open(path, encoding="utf-8") as f:
                text = f.read()
            self.assertIn(old, text)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text.replace(old, new))
        load_until_ready(self.driver, self.url + LINK)
        self.assertEqual(self.driver.title, "torusplot")
        self.wait("return document.getElementById('status').textContent.includes('new version')",
                  "the page does not say a new version is ready")
        # The old copy goes once the new worker has activated, just after the page is told.
        WebDriverWait(self.driver, WAIT_SECONDS).until(lambda d: self.caches() == [new_name],
                                                       f"the caches are not [{new_name}]: {self.caches()}")
        load_until_ready(self.driver, self.url + LINK)
        self.assertEqual(self.driver.title, "torusplot, rebuilt")
        self.assertDrawsTheRenderersPicture()

        # The new build's copy opens without a network in its turn.
        self.network(False)
        self.server.pause()
        try:
            load_until_ready(self.driver, self.url + LINK)
            self.assertEqual(self.driver.title, "torusplot, rebuilt")
            self.assertDrawsTheRenderersPicture()
        finally:
            self.server.resume()
            self.network(True)


if __name__ == "__main__":
    run_tests(RENDERER)
