#!/usr/bin/python3
"""The web page in headless Chromium, served from loopback: texts typed, Start, gestures, keys,
a link's options, the error report and Save SVG, each picture compared pixel for pixel with
the native renderer's for the texts the page's fields then hold.

Usage: page_test.py PAGE_FOLDER RENDERER
Exit status 77 (skipped) when Chromium, its driver, Selenium or the renderer is missing,
unless CI is set: then that is a failure. A renderer older than one of its sources fails.
"""

import base64
import re
import sys
import unittest

sys.dont_write_bytecode = True  # no compiled copy of the shared module in the source tree
from pagetesting import PIXELS_SCRIPT, WAIT_SECONDS, PageCase, rendered, run_tests

try:
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    pass  # run_tests says what is missing

PAGE, RENDERER = sys.argv[1], sys.argv[2]


class Page(PageCase):
    page, renderer, folder_prefix = PAGE, RENDERER, "page-test-"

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
        self.assertTrue(self.pixels() == rendered(RENDERER, self.texts(), "ppm",
                                                  ["--outline", "--hidden", "dashed"]),
                        "the canvas differs from the renderer's")
        # Refused in the command line's words, the views listed.
        self.open("#--view=iso&--fit")
        report = self.driver.find_element(By.ID, "report")
        WebDriverWait(self.driver, WAIT_SECONDS).until(lambda d: report.get_attribute("open") is not None)
        self.assertEqual(self.driver.find_element(By.ID, "report-text").text,
                         'unknown view "iso" (isometric, dimetric, cavalier, cabinet, planometric, front, top, side)')

    def projection_texts(self):
        return {key: text for key, text in self.texts().items() if key[0] in "ijk"}

    def test_axonometry_dialog(self):
        self.open("#--axonometry=30,30,orthographic")
        self.wait_drawn()
        reduced_isometric = self.projection_texts()
        find = lambda id_: self.driver.find_element(By.ID, id_)
        value = lambda id_: find(id_).get_attribute("value")
        # The dialog opens at the view's preset, at its drawing scales.
        self.open("#--view=dimetric")
        self.wait_drawn()
        self.canvas.send_keys("x")
        self.assertIsNotNone(find("axonometry").get_attribute("open"))
        self.assertEqual([value("dialog-preset"), value("dialog-alpha"), value("dialog-beta"), value("dialog-sx")],
                         ["1", "42", "7", "0.5"])
        self.assertTrue(find("axonometry-result").text.startswith("i' = ("), find("axonometry-result").text)
        # The true reduction of isometric: its scales shown greyed, then drawn.
        find("dialog-projection").click()
        self.assertFalse(find("dialog-sx").is_enabled())
        find("dialog-preset").send_keys("Isometric")
        self.assertEqual(value("dialog-alpha"), "30")
        self.assertTrue(value("dialog-sx").startswith("0.816"), value("dialog-sx"))
        find("axonometry-ok").click()
        self.wait_drawn()
        self.assertIsNone(find("axonometry").get_attribute("open"))
        self.assertEqual(self.projection_texts(), reduced_isometric)
        self.assertPictureIsRenderers()
        # Opened again: at the true reduction it drew. A refused text keeps the dialog open, and
        # Cancel changes nothing.
        self.canvas.send_keys("x")
        self.assertEqual(value("dialog-preset"), "0")
        self.assertTrue(find("dialog-projection").is_selected())
        find("dialog-alpha").clear()
        find("dialog-alpha").send_keys("4,5")
        self.assertEqual(value("dialog-preset"), str(len(find("dialog-preset").find_elements(By.TAG_NAME, "option")) - 1))
        find("axonometry-ok").click()
        self.assertIsNotNone(find("axonometry").get_attribute("open"))
        self.assertIn("42.5, not 42,5", find("axonometry-note").text)
        find("axonometry-cancel").click()
        self.assertEqual(self.projection_texts(), reduced_isometric)

    def test_show_axes_is_over_the_canvas_not_in_it(self):
        self.open("#--view=dimetric")
        self.wait_drawn()
        overlay = self.driver.find_element(By.ID, "axes")
        inked = """const d = document.getElementById('axes').getContext('2d').getImageData(0, 0, 600, 500).data;
                   let n = 0; for (let p = 3; p < d.length; p += 4) n += d[p] > 0; return n;"""
        self.assertFalse(overlay.is_displayed())
        self.canvas.send_keys("a")
        self.assertTrue(overlay.is_displayed())
        self.assertGreater(self.driver.execute_script(inked), 0)
        self.assertPictureIsRenderers()
        self.assertEqual(overlay.rect, self.canvas.rect)
        self.canvas.send_keys("a")
        self.assertFalse(overlay.is_displayed())

    def test_first_screen_hint_until_the_first_drawing(self):
        for link, drawn_at_once in (("", False), ("#--view=top", True)):
            with self.subTest(link):
                self.open(link)
                if drawn_at_once:
                    self.wait_drawn()
                hint = self.driver.find_element(By.ID, "hint")
                self.assertEqual(hint.is_displayed(), not drawn_at_once)
                if drawn_at_once:
                    continue
                self.assertEqual(hint.text, "Press Start, or drag to turn")
                box, canvas = hint.rect, self.canvas.rect
                self.assertTrue(canvas["x"] <= box["x"] and box["x"] + box["width"] <= canvas["x"] + canvas["width"] + 1
                                and canvas["y"] < box["y"] < canvas["y"] + canvas["height"], (box, canvas))
                self.driver.find_element(By.ID, "start").click()
                self.wait_drawn()
                self.assertFalse(hint.is_displayed())

    def test_turn_by_dialog(self):
        find = lambda id_: self.driver.find_element(By.ID, id_)
        self.open("#--view=isometric")
        self.wait_drawn()
        before = self.texts()
        self.canvas.send_keys("t")
        self.assertIsNotNone(find("turn-by").get_attribute("open"))
        find("dialog-turn").clear()
        find("dialog-turn").send_keys("abc")
        find("turn-by-ok").click()
        self.assertIn("numbers of degrees", find("turn-by-note").text)
        find("dialog-turn").clear()
        find("dialog-turn").send_keys("30")
        find("turn-by-ok").click()
        self.wait_drawn()
        self.assertIsNone(find("turn-by").get_attribute("open"))
        self.assertNotEqual(self.texts(), before)
        self.assertPictureIsRenderers()
        self.canvas.send_keys(Keys.ALT + Keys.LEFT)  # Back: one step
        self.wait_drawn()
        self.assertEqual(self.texts(), before)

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
        self.assertTrue(svg == rendered(RENDERER, self.texts(), "svg"), "the SVG differs from the renderer's")

    def saved(self, button):
        """What Save PNG (its pixels, as RGB bytes, decoded from the file) or Save SVG (its text)
        writes."""
        self.driver.execute_script(PIXELS_SCRIPT + """
            window.saved = null;
            URL.createObjectURL = (blob) => {
              if (blob.type === 'image/svg+xml') blob.text().then((t) => (window.saved = t));
              else imageOf(blob).then((image) => (window.saved = image.rgb));
              return 'blob:none';
            };
            HTMLAnchorElement.prototype.click = () => {};""")
        self.driver.find_element(By.ID, button).click()
        WebDriverWait(self.driver, WAIT_SECONDS).until(lambda d: d.execute_script("return window.saved !== null"))
        return self.driver.execute_script("return window.saved")

    def test_saved_pictures_carry_the_shown_tripod_in_its_corner(self):
        # The torus in the bottom left corner: the tripod goes to the next free corner.
        for link, bottom_left in (("#--view=dimetric", True), ("#--x1=-6&--x2=20&--y1=-5&--y2=17", False)):
            with self.subTest(link):
                self.open(link)
                self.wait_drawn()
                self.assertNotIn('class="axes"', self.saved("save-svg"))
                self.canvas.send_keys("a")
                svg = self.saved("save-svg")
                start = svg.find('<g class="axes"')
                self.assertGreaterEqual(start, 0)
                end = svg.index("</g>\n", start) + 5
                self.assertTrue((svg[:start] + svg[end:]).encode() == rendered(RENDERER, self.texts(), "svg"),
                                "the SVG beside the tripod differs from the renderer's")
                frames = [[float(v) for v in re.search(
                    r'x="([\d.]+)" y="([\d.]+)" width="([\d.]+)" height="([\d.]+)"', rect).groups()]
                    for rect in re.findall(r"<rect [^>]*>", svg[start:end])]
                self.assertTrue(frames)
                boxes = [(x - 0.5, y - 0.5, x + w + 0.5, y + h + 0.5) for x, y, w, h in frames]
                self.assertEqual(all(left < 300 and top > 250 for left, top, _, _ in boxes), bottom_left, boxes)
                # The PNG: the renderer's picture but for the tripod, inside the SVG's boxes.
                png = base64.b64decode(self.saved("save-png"))
                plain = rendered(RENDERER, self.texts(), "ppm")
                changed = 0
                for p in range(0, len(plain), 3):
                    if png[p:p + 3] == plain[p:p + 3]:
                        continue
                    changed += 1
                    x, y = (p // 3) % 600, (p // 3) // 600
                    self.assertTrue(any(l <= x < r and t <= y < b for l, t, r, b in boxes), (x, y, boxes))
                self.assertGreater(changed, 100)
                self.assertPictureIsRenderers()  # the canvas itself keeps no tripod

    def test_copy_view_as_command(self):
        self.open("#--x1=-6&--fi2=3%20")
        self.wait_drawn()
        self.canvas.send_keys(Keys.CONTROL + Keys.SHIFT + "c")
        self.assertEqual(self.driver.find_element(By.ID, "status").text,
                         "torusplot-render --x1=-6 --fi2='3 ' -o torus.png")

    def test_copy_fields_as_command_is_the_typed_fields_while_they_differ(self):
        # Copy View as Command stays the picture's; the fields' command only once they differ.
        self.open("#--x1=-6&--fi2=3%20")
        self.wait_drawn()
        fields_item = lambda: next(item for item in self.menu_items() if item[0] == "Copy Fields as Command")
        self.assertEqual(fields_item(), ["Copy Fields as Command", "", False])
        self.type_texts({"x1": "-7", "psi1": "0.5"})
        self.assertEqual(fields_item(), ["Copy Fields as Command", "", True])
        self.choose("Copy Fields as Command")
        status = lambda: self.driver.find_element(By.ID, "status").text
        self.assertEqual(status(), "torusplot-render --x1=-7 --fi2='3 ' --psi1=0.5 -o torus.png")
        self.canvas.send_keys(Keys.CONTROL + Keys.SHIFT + "c")
        self.assertEqual(status(), "torusplot-render --x1=-6 --fi2='3 ' -o torus.png")

    CLIPBOARD = ("clipboardReadWrite", "clipboardSanitizedWrite")

    def test_copy_picture_puts_save_pngs_picture_on_the_clipboard(self):
        self.open("#--view=dimetric&--fit")
        self.wait_drawn()
        self.canvas.send_keys("a")  # the tripod too, as Save PNG writes it
        origin = f"http://127.0.0.1:{self.port}"
        self.driver.execute_cdp_cmd("Browser.grantPermissions", {"origin": origin, "permissions": list(self.CLIPBOARD)})
        self.addCleanup(self.driver.execute_cdp_cmd, "Browser.resetPermissions", {})
        png = self.saved("save-png")
        self.driver.execute_script("document.getElementById('status').textContent = ''")
        self.canvas.send_keys(Keys.CONTROL + "c")
        WebDriverWait(self.driver, WAIT_SECONDS).until(
            lambda d: d.find_element(By.ID, "status").text == "Copy Picture: done")
        copied = self.driver.execute_async_script(PIXELS_SCRIPT + """
            const done = arguments[arguments.length - 1];
            navigator.clipboard.read().then(async (items) => {
              done((await imageOf(await items[0].getType('image/png'))).rgb);
            }, (error) => done('refused: ' + error));""")
        self.assertEqual(len(base64.b64decode(copied)), 600 * 500 * 3, copied[:80])
        self.assertTrue(copied == png, "the clipboard's picture is not Save PNG's")

    def test_copy_picture_refused_says_so(self):
        self.open("#--fit")
        self.wait_drawn()
        origin = f"http://127.0.0.1:{self.port}"
        for name in ("clipboard-read", "clipboard-write"):
            self.driver.execute_cdp_cmd("Browser.setPermission",
                                        {"origin": origin, "permission": {"name": name}, "setting": "denied"})
        self.addCleanup(self.driver.execute_cdp_cmd, "Browser.resetPermissions", {})
        self.canvas.send_keys(Keys.CONTROL + "c")
        WebDriverWait(self.driver, WAIT_SECONDS).until(
            lambda d: d.find_element(By.ID, "status").text.startswith("Copy Picture: the browser refused"))

    def menu_items(self):
        """The menu's items as it opens: title, key shown, and whether it can be chosen."""
        self.canvas.send_keys(Keys.SHIFT + Keys.F10)
        items = self.driver.execute_script(
            "return [...document.querySelectorAll('#menu button')].map((b) =>"
            " [b.firstChild.textContent, b.lastChild.textContent, !b.disabled]);")
        ActionChains(self.driver).send_keys(Keys.ESCAPE).perform()
        return items

    def choose(self, title):
        self.canvas.send_keys(Keys.SHIFT + Keys.F10)
        for button in self.driver.find_elements(By.CSS_SELECTOR, "#menu button"):
            if button.find_element(By.TAG_NAME, "span").text == title:
                button.click()
                return
        self.fail(f"no {title} in the menu")

    def assertPictureIsRenderersIn(self, style):
        texts = self.texts()
        self.assertTrue(self.pixels() == rendered(RENDERER, texts, "ppm", style),
                        f"the canvas differs from the renderer's for {texts} {style}")

    def test_curves_and_mark_point_as_the_options_read_them_kept_with_the_view(self):
        self.open("#--view=dimetric")
        self.wait_drawn()
        # The program's View menu items, with its words and keys, Clear Point only with a point.
        items = self.menu_items()
        titles = [title for title, _, _ in items]
        at = titles.index("Clip at the Edge")
        self.assertEqual(items[at + 1:at + 5],
                         [["Centre Lines", "L", True], ["Curves\u2026", "", True], ["Mark Point\u2026", "", True],
                          ["Clear Point", "", False]])
        find = lambda id_: self.driver.find_element(By.ID, id_)
        value = lambda id_: find(id_).get_attribute("value")
        steps = (  # the dialog, what it opens with, refuses with the option's message, takes
            ("Curves\u2026", "curves", ["100", "100"], ["24", "x"],
             '--curves: "24,x" is not N,M (the counts of curves of constant fi and of constant psi, '
             "each from 0 to 1000)", ["24", "12"]),
            ("Mark Point\u2026", "point", ["0", "0"], ["1", "2,5"],
             '--point: "1,2,5" is not FI,PSI (two numbers, in radians)', ["1", "-2.5"]),
        )
        for title, which, opens, refused, message, taken in steps:
            with self.subTest(title):
                self.choose(title)
                self.assertIsNotNone(find(f"{which}-dialog").get_attribute("open"))
                self.assertEqual([value(f"dialog-{which}-0"), value(f"dialog-{which}-1")], opens)
                for texts in (refused, taken):
                    for i, text in enumerate(texts):
                        find(f"dialog-{which}-{i}").clear()
                        find(f"dialog-{which}-{i}").send_keys(text)
                    find(f"{which}-dialog-ok").click()
                    if texts is refused:
                        self.assertIsNotNone(find(f"{which}-dialog").get_attribute("open"))
                        self.assertEqual(find(f"{which}-dialog-note").text, message)
                self.wait_drawn()
                self.assertIsNone(find(f"{which}-dialog").get_attribute("open"))
        marked = ("--curves", "24,12", "--point", "1,-2.5")
        self.assertPictureIsRenderersIn(marked)
        self.canvas.send_keys(Keys.CONTROL + Keys.SHIFT + "c")
        self.assertTrue(find("status").text.endswith(" --curves 24,12 --point 1,-2.5 -o torus.png"), find("status").text)
        # Cleared, then back: the point and its picture again.
        self.assertEqual(self.menu_items()[at + 4], ["Clear Point", "", True])
        self.choose("Clear Point")
        self.wait_drawn()
        self.assertPictureIsRenderersIn(marked[:2])
        self.assertEqual(self.menu_items()[at + 4], ["Clear Point", "", False])
        self.canvas.send_keys(Keys.ALT + Keys.ARROW_LEFT)
        self.wait_drawn()
        self.assertPictureIsRenderersIn(marked)
        # A link carries both, as the command line does.
        self.open("#--view=dimetric&--curves=24,12&--point=1,-2.5")
        self.wait_drawn()
        self.assertPictureIsRenderersIn(marked)

    def test_centre_lines_by_link_key_and_menu_kept_with_the_view(self):
        # The link's option draws them as the renderer does, Copy View as Command writes them,
        # and L takes them away and back, one step of the history each.
        self.open("#--view=top&--centre-lines")
        self.wait_drawn()
        self.assertPictureIsRenderersIn(["--centre-lines"])
        self.canvas.send_keys(Keys.CONTROL + Keys.SHIFT + "c")
        self.assertTrue(self.driver.find_element(By.ID, "status").text.endswith(" --centre-lines -o torus.png"))
        at = [title for title, _, _ in self.menu_items()].index("Centre Lines")
        self.canvas.send_keys("l")
        self.wait_drawn()
        self.assertPictureIsRenderersIn([])
        self.canvas.send_keys(Keys.ALT + Keys.ARROW_LEFT)
        self.wait_drawn()
        self.assertPictureIsRenderersIn(["--centre-lines"])
        # The menu's item is checked as the view stands.
        self.canvas.send_keys(Keys.SHIFT + Keys.F10)
        item = self.driver.find_elements(By.CSS_SELECTOR, "#menu button")[at]
        self.assertEqual(item.get_attribute("aria-checked"), "true")
        item.click()
        self.wait_drawn()
        self.assertPictureIsRenderersIn([])

    def test_the_canvas_says_what_is_drawn(self):
        # The text alternative names the view (under the link's convention) or its vectors, the
        # window and bounds, every line of the style, curve counts that are not the default and
        # the marked point; it follows a style's key and Back.
        label = lambda: self.canvas.get_attribute("aria-label")
        cases = [
            ("#--view=isometric&--outline&--hidden=dashed&--clip&--centre-lines", "The torus in the Isometric view; window x ",
             "; fi 0 to 6.28, psi 0 to 6.28; outline, hidden lines dashed, clipped at the edge, centre lines."),
            ("#--convention=third-angle&--view=side&--hidden=hide&--curves=20,0&--point=0.5,-1",
             "The torus in the Side view; window x ",
             "; wire frame, hidden lines hidden; 20 curves of constant fi, no curves of constant psi; "
             "the point P marked at fi 0.5, psi -1."),
            ("#--fi2=3.14", "The torus in i' = (-0.5, -0.5), j' = (1, 0), k' = (0, 1); window x -5 to 5, y -3 to 3; "
             "fi 0 to 3.14, psi 0 to 6.28; wire frame.", ""),
        ]
        for link, begins, ends in cases:
            with self.subTest(link=link):
                self.open(link)
                self.wait_drawn()
                self.assertTrue(label().startswith(begins) and label().endswith(ends), label())
        self.canvas.send_keys("l")
        self.wait_drawn()
        self.assertTrue(label().endswith("; wire frame, centre lines."), label())
        self.canvas.send_keys(Keys.ALT + Keys.ARROW_LEFT)
        self.wait_drawn()
        self.assertTrue(label().endswith("; wire frame."), label())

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
    run_tests(RENDERER)
