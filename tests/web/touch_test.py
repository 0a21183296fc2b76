#!/usr/bin/python3
"""The page as a student with a phone, a tablet or a laptop meets it, in headless Chromium:
fingers (touch events sent through the browser's own input) turn, pinch and pan, each picture
compared pixel for pixel with the native renderer's; at three screen sizes nothing lies off the
screen and every target is large enough; the faults of links, fields, saving and the View list.

Usage: touch_test.py PAGE_FOLDER RENDERER
Screenshots of the three sizes are left in the test's folder (TEST_WORK_DIR).
"""

import base64
import os
import sys
import time
import unittest

sys.dont_write_bytecode = True  # no compiled copy of the shared module in the source tree
from pagetesting import FIELDS, PIXELS_SCRIPT, WAIT_SECONDS, PageCase, rendered, run_tests

try:
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    pass  # run_tests says what is missing

PAGE, RENDERER = sys.argv[1], sys.argv[2]
# name, CSS width, height, device pixel ratio, a phone's or tablet's browser
# (the layout is in CSS pixels: one device pixel each keeps the screenshots small)
SCREENS = [("phone", 390, 844, 1, True), ("tablet", 820, 1180, 1, True), ("laptop", 1366, 768, 1, False)]
ISOMETRIC = ["-0.866025", "-0.5", "0.866025", "-0.5", "0", "1"]
CAVALIER = ["-0.707107", "-0.707107", "1", "0", "0", "1"]


class Touch(PageCase):
    page, renderer, folder_prefix = PAGE, RENDERER, "touch-test-"

    def screen(self, width, height, scale, mobile):
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": scale, "mobile": mobile})
        self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": mobile, "maxTouchPoints": 5})

    def tearDown(self):
        self.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
        self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": False})

    def touches(self, kind, *points):
        """One touch event; points are (x, y) in CSS pixels of the viewport, a finger each."""
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {
            "type": kind, "touchPoints": [{"x": x, "y": y, "id": n} for n, (x, y) in enumerate(points)]})

    def canvas_box(self):
        return self.driver.execute_script("""
            const b = document.getElementById('canvas').getBoundingClientRect();
            return [b.left, b.top, b.width, b.height];""")

    def projection(self):
        texts = self.texts()
        return [texts[key] for key in ("i1", "i2", "j1", "j2", "k1", "k2")]

    def model_drag(self, dx, dy):
        """The texts a drag of (dx, dy) canvas pixels from the start view gives, from a second
        engine of the page's own: what a finger's move must come to at any scale."""
        return self.driver.execute_async_script("""
            const [dx, dy, done] = arguments;
            TorusplotEngine().then((engine) => {
              const view = TorusplotView(engine);
              view.link([]);
              view.api.dragBegin(0);
              view.api.drag(dx, dy);
              view.api.dragEnd();
              done(view.texts());
            });""", dx, dy)

    def test_fingers_turn_pinch_and_pan_as_the_renderer_draws(self):
        self.screen(390, 844, 3, True)
        self.open()
        self.driver.find_element(By.ID, "start").click()
        self.wait_drawn()
        left, top, width, height = self.canvas_box()
        self.assertLess(width, 600, "the phone shows the canvas scaled")
        self.assertIn("shown at", self.driver.find_element(By.ID, "scale-note").text)
        scroll = self.driver.execute_script("return [scrollX, scrollY]")
        cx, cy = left + width / 2, top + height / 2

        # One finger: a move of a quarter of the canvas's shown width is 150 canvas pixels, and
        # down the canvas a tilt, whatever the scale; the page does not scroll.
        start = self.texts()
        steps = [(width / 8, 0), (width / 4, height / 10)]
        self.touches("touchStart", (cx - width / 8, cy))
        for dx, dy in steps:
            self.touches("touchMove", (cx - width / 8 + dx, cy + dy))
        self.touches("touchEnd")
        self.wait_drawn()
        expected = self.model_drag(150, 50)
        self.assertEqual([self.texts()[key] for key in FIELDS], expected)
        self.assertEqual(self.driver.execute_script("return [scrollX, scrollY]"), scroll)
        self.assertPictureIsRenderers()
        turned = self.texts()

        # Two fingers spread to twice their distance: the window is half as wide, about the
        # point between them; then both move together: the window follows them.
        self.touches("touchStart", (cx - 40, cy))
        self.touches("touchStart", (cx - 40, cy), (cx + 40, cy))
        for spread in (50, 65, 80):
            self.touches("touchMove", (cx - spread, cy), (cx + spread, cy))
        self.touches("touchEnd")
        self.wait_drawn()
        pinched = self.texts()
        ratio = (float(pinched["x2"]) - float(pinched["x1"])) / (float(turned["x2"]) - float(turned["x1"]))
        self.assertAlmostEqual(ratio, 0.5, places=3)
        self.assertEqual(self.projection(), [turned[k] for k in ("i1", "i2", "j1", "j2", "k1", "k2")])
        self.assertPictureIsRenderers()
        self.assertEqual(self.driver.execute_script("return [scrollX, scrollY]"), scroll)

        self.touches("touchStart", (cx - 40, cy))
        self.touches("touchStart", (cx - 40, cy), (cx + 40, cy))
        self.touches("touchMove", (cx - 10, cy + 30), (cx + 70, cy + 30))
        self.touches("touchEnd")
        self.wait_drawn()
        panned = self.texts()
        plane_per_css = (float(pinched["x2"]) - float(pinched["x1"])) / width
        self.assertAlmostEqual(float(panned["x1"]), float(pinched["x1"]) - 30 * plane_per_css,
                               delta=2 * plane_per_css)
        self.assertGreater(float(panned["y1"]), float(pinched["y1"]))  # moved down: the window up
        self.assertPictureIsRenderers()

        # Each gesture is one step back.
        for before in (pinched, turned, start):
            self.canvas.send_keys(Keys.ALT + Keys.ARROW_LEFT)
            self.wait_drawn()
            self.assertEqual(self.texts(), before)

        # A long press opens the menu and changes nothing.
        self.touches("touchStart", (cx, cy))
        WebDriverWait(self.driver, WAIT_SECONDS).until(
            lambda d: d.find_element(By.ID, "menu").value_of_css_property("display") == "block")
        self.touches("touchEnd")
        self.assertEqual(self.texts(), start)
        menu = self.driver.execute_script(
            "const b = document.getElementById('menu').getBoundingClientRect(); return [b.left, b.right];")
        self.assertGreaterEqual(menu[0], 0)
        self.assertLessEqual(menu[1], 390)

    def test_moves_within_a_frame_are_drawn_once_at_its_end_as_the_last_move_says(self):
        self.open()
        self.driver.find_element(By.ID, "start").click()
        self.wait_drawn()
        # Pointer events sent in one task, as a fast finger sends them between two frames: no
        # drawing while they come, one at the frame, the last move's; the release draws nothing
        # more. Each gesture: (pointer type, the fingers' canvas points at each move).
        gestures = (
            ("touch", [[(260, 250), (340, 250)], [(250, 250), (350, 250)], [(230, 250), (370, 250)],
                       [(220, 250), (380, 250)]]),
            ("touch", [[(300, 250)], [(320, 260)], [(380, 270)], [(450, 300)]]),
            ("mouse", [[(300, 250)], [(320, 240)], [(360, 230)], [(400, 200)]]),
        )
        for kind, moves in gestures:
            with self.subTest(kind=kind, fingers=len(moves[0])):
                counts = self.driver.execute_async_script("""
                    const [kind, moves, done] = arguments;
                    const canvas = document.getElementById('canvas');
                    const box = canvas.getBoundingClientRect();
                    let paints = 0;
                    const put = CanvasRenderingContext2D.prototype.putImageData;
                    CanvasRenderingContext2D.prototype.putImageData = function (...a) {
                      ++paints; return put.apply(this, a); };
                    const send = (type, finger, [x, y]) => canvas.dispatchEvent(new PointerEvent(type, {
                      pointerId: 10 + finger, pointerType: kind, isPrimary: finger === 0, button: 0,
                      buttons: type === 'pointerup' ? 0 : 1, bubbles: true, cancelable: true,
                      clientX: box.left + x * box.width / 600, clientY: box.top + y * box.height / 500}));
                    moves[0].forEach((point, finger) => send('pointerdown', finger, point));
                    for (const move of moves.slice(1)) move.forEach((point, finger) => send('pointermove', finger, point));
                    const whileMoving = paints;
                    requestAnimationFrame(() => {
                      const atTheFrame = paints;
                      moves.at(-1).forEach((point, finger) => send('pointerup', finger, point));
                      CanvasRenderingContext2D.prototype.putImageData = put;
                      done([whileMoving, atTheFrame, paints]);
                    });""", kind, moves)
                self.assertEqual(counts, [0, 1, 1])
                self.wait_drawn()
                self.assertPictureIsRenderers()
        # The last moves' answers, from a second engine of the page's own: the pinch, then the
        # turns from the texts it left.
        expected = self.driver.execute_async_script("""
            const done = arguments[0];
            TorusplotEngine().then((engine) => {
              const view = TorusplotView(engine);
              view.link([]);
              view.api.dragBegin(2);
              view.api.pinch(300, 250, 160 / 80, 0, 0);
              view.api.dragEnd();
              for (const [dx, dy] of [[150, 50], [100, -50]]) {
                view.api.dragBegin(0);
                view.api.drag(dx, dy);
                view.api.dragEnd();
              }
              done(view.texts());
            });""")
        self.assertEqual([self.texts()[key] for key in FIELDS], expected)

    def test_every_screen_shows_everything_without_sideways_scrolling(self):
        for name, width, height, scale, mobile in SCREENS:
            with self.subTest(name):
                self.screen(width, height, scale, mobile)
                self.open("#--view=isometric")
                self.wait_drawn()
                self.driver.save_screenshot(os.path.join(os.environ.get("TEST_WORK_DIR", "."), f"page-{name}.png"))
                problems = self.driver.execute_script("""
                    const width = document.documentElement.clientWidth, problems = [];
                    if (document.documentElement.scrollWidth > width) problems.push('scrolls sideways');
                    for (const e of document.body.querySelectorAll('*')) {
                      const b = e.getBoundingClientRect();
                      if (b.width === 0 || b.height === 0 || getComputedStyle(e).visibility === 'hidden') continue;
                      if (b.left < 0 || b.right > width + 0.5 || b.top + scrollY < 0)
                        problems.push(`${e.tagName}#${e.id} at ${b.left}..${b.right}`);
                      if (e.matches('button, input, select, summary') && (b.width < 24 || b.height < 24))
                        problems.push(`${e.tagName}#${e.id} is ${b.width} x ${b.height}`);
                    }
                    return problems;""")
                self.assertEqual(problems, [])
                # The longest texts the program writes are read whole in a field being edited.
                for text in ("-0.866025", "0.992546", "-0.371572"):
                    shown = self.driver.execute_script("""
                        const f = document.getElementById('i1');
                        f.focus(); f.value = arguments[0];
                        return f.scrollWidth <= f.clientWidth;""", text)
                    self.assertTrue(shown, f"{text} is cut in the focused field")
                note = self.driver.find_element(By.ID, "scale-note").text
                self.assertEqual(note != "", self.canvas_box()[2] < 599.5, note)

    def test_links_that_are_malformed_or_hostile_give_a_message_and_run_nothing(self):
        # link, whether it draws, texts it keeps, what the message quotes
        cases = [
            ("#--fi2=3&--x1=%E0%A4%A&--psi2=2", True, {"fi2": "3", "psi2": "2"}, "x left edge:"),
            ("#%", False, {}, '"%"'),
            ("#--x1=%3Cimg%20src%3Dx%20onerror%3D%22document.title%3D%27hacked%27%22%3E&--fi2=3", True,
             {"fi2": "3"}, "<img src=x"),
            ("#--view=%3Cscript%3Edocument.title%3D'hacked'%3C/script%3E", False, {}, "<script>"),
        ]
        for link, draws, kept, quoted in cases:
            with self.subTest(link):
                self.open(link)  # ready: it waits for the page to say so
                if draws:
                    self.wait_drawn()
                self.assertIsNotNone(self.driver.find_element(By.ID, "report").get_attribute("open"))
                message = self.driver.find_element(By.ID, "report-text").text
                self.assertIn(quoted, message)
                self.assertIn(quoted, self.driver.find_element(By.ID, "status").text)
                for key, text in kept.items():
                    self.assertEqual(self.texts()[key], text)
                self.assertEqual(self.driver.title, "torusplot")
                self.assertEqual(self.driver.execute_script("""
                    return document.querySelectorAll('img').length + [...document.scripts].filter(
                        (s) => !s.src.startsWith(location.origin + '/') || s.text !== '').length"""),
                                 0, "only the page's own scripts")

    def test_a_value_too_large_names_and_marks_its_field(self):
        self.open()
        self.type_texts({"x1": "1e39"})
        self.driver.find_element(By.ID, "start").click()
        self.wait_drawn()
        message = 'x left edge: "1e39": Floating point overflow.'
        self.assertEqual(self.driver.find_element(By.ID, "report-text").text, message)
        self.assertEqual(self.driver.find_element(By.ID, "status").text, message)
        field = self.driver.find_element(By.NAME, "x1")
        self.assertIn("bad", field.get_attribute("class"))
        self.driver.find_element(By.ID, "report-ok").click()
        WebDriverWait(self.driver, WAIT_SECONDS).until(lambda d: d.switch_to.active_element == field)
        field.send_keys(Keys.BACKSPACE)
        self.assertNotIn("bad", field.get_attribute("class"))

    def test_a_direction_mark_does_not_turn_a_number_round(self):
        self.open()
        field = self.driver.find_element(By.NAME, "x1")
        shots = []
        for text in ("-5", "\u200f-5"):
            self.driver.execute_script("arguments[0].value = arguments[1]", field, text)
            self.driver.find_element(By.ID, "start").send_keys("")  # the caret elsewhere
            shots.append(field.screenshot_as_png)
        self.assertTrue(shots[0] == shots[1], "the field shows the text with a mark otherwise")

    def test_saved_during_a_start_the_png_is_the_svgs_picture(self):
        self.open()
        self.type_texts({"fi2": "4.71"})
        saved = self.driver.execute_async_script(PIXELS_SCRIPT + """
            const done = arguments[0], blobs = {};
            URL.createObjectURL = (blob) => { blobs[blob.type] = blob; return 'blob:none'; };
            HTMLAnchorElement.prototype.click = () => {};
            document.getElementById('start').click();
            document.getElementById('save-png').click();
            document.getElementById('save-svg').click();
            const wait = () => {
              if (!blobs['image/png']) { setTimeout(wait, 10); return; }
              imageOf(blobs['image/png']).then(async (image) => {
                done([image.rgb, await blobs['image/svg+xml'].text(), image.width, image.height]);
              });
            };
            wait();""")
        png, svg, width, height = saved
        self.assertEqual((width, height), (600, 500))
        self.assertTrue(base64.b64decode(png) == rendered(RENDERER, self.texts(), "ppm"), "the PNG is not the whole picture")
        self.assertTrue(svg.encode() == rendered(RENDERER, self.texts(), "svg"), "the SVG is not the renderer's")

    def test_the_keyboard_alone_chooses_views_and_reads_what_is_shown(self):
        self.open("#--view=dimetric")
        self.wait_drawn()
        label = self.canvas.get_attribute("aria-label")
        self.assertIn("Dimetric view", label)
        self.assertIn("window x", label)
        views = self.driver.find_element(By.ID, "views")
        views.send_keys("")  # the focus
        for _ in range(3):
            views.send_keys(Keys.ARROW_DOWN)
            self.wait_drawn()
        self.assertEqual(self.projection(), CAVALIER)
        self.assertIn("Cavalier view", self.canvas.get_attribute("aria-label"))
        self.assertPictureIsRenderers()
        # A turn is no standard view: its projection is read out; a zoom stop is announced.
        self.canvas.send_keys(Keys.ARROW_RIGHT)
        self.wait_drawn()
        self.assertIn("i' = (", self.canvas.get_attribute("aria-label"))
        for _ in range(60):
            self.canvas.send_keys("-")
            if self.driver.find_element(By.ID, "status").text:
                break
        self.assertIn("Zoom stops here", self.driver.find_element(By.ID, "status").text)
        # The menu by a key, its items by arrows, one chosen by Return: Isometric by its title.
        self.canvas.send_keys(Keys.SHIFT + Keys.F10)
        menu = self.driver.find_element(By.ID, "menu")
        self.assertEqual(menu.value_of_css_property("display"), "block")
        deadline = time.monotonic() + WAIT_SECONDS
        while not self.driver.switch_to.active_element.text.startswith("Isometric"):
            self.assertLess(time.monotonic(), deadline, "no Isometric in the menu")
            self.driver.switch_to.active_element.send_keys(Keys.ARROW_DOWN)
        self.driver.switch_to.active_element.send_keys(Keys.ENTER)
        self.wait_drawn()
        self.assertEqual(self.projection(), ISOMETRIC)


if __name__ == "__main__":
    run_tests(RENDERER)
