#!/usr/bin/python3
"""Save Sheet As and Save Turntable in the page, in headless Chromium from loopback: each file
compared with the native renderer's of the same texts and style, the sheet's PDF and SVG byte
for byte and its PNG pixel for pixel, the turntable's GIF frame for frame with its delays and loop count
(both GIFs decoded by PIL); the dialogs' refusals.

Usage: savefiles_test.py PAGE_FOLDER RENDERER
Exit status 77 (skipped) when Chromium, its driver, Selenium, PIL or the renderer is missing,
unless CI is set: then that is a failure. A renderer older than one of its sources fails.
"""

import base64
import io
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no compiled copy of the shared module in the source tree
from pagetesting import WAIT_SECONDS, PageCase, renderer_file, run_tests

try:
    from PIL import Image
except ImportError:
    Image = None
try:
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    pass  # run_tests says what is missing

PAGE, RENDERER = sys.argv[1], sys.argv[2]

# Every file the page hands to a download, by its name, as base64 once read.
CATCH_DOWNLOADS = """
    window.saved = {};
    const blobs = new Map();
    URL.createObjectURL = (blob) => { const url = 'blob:' + blobs.size; blobs.set(url, blob); return url; };
    URL.revokeObjectURL = () => {};
    HTMLAnchorElement.prototype.click = function () {
      const name = this.download;
      blobs.get(this.href).arrayBuffer().then((buffer) => {
        let text = '';
        for (const byte of new Uint8Array(buffer)) text += String.fromCharCode(byte);
        window.saved[name] = btoa(text);
      });
    };"""




def region_inks(image, size, columns=6, rows=4):
    """The ink (255 less the grey, summed) in each of columns x rows regions, row by row."""
    pixels = image.load()
    inks = [0] * (columns * rows)
    for y in range(min(size[1], image.size[1])):
        for x in range(min(size[0], image.size[0])):
            inks[(y * rows // size[1]) * columns + x * columns // size[0]] += 255 - pixels[x, y]
    return inks


def gif_frames(data):
    """A GIF as PIL decodes it: each frame's RGB pixels and delay (ms), and the loop count."""
    image = Image.open(io.BytesIO(data))
    frames = []
    for k in range(image.n_frames):
        image.seek(k)
        frames.append((image.convert("RGB").tobytes(), image.info.get("duration")))
    return image.info.get("loop"), image.size, frames


class SaveFiles(PageCase):
    page, renderer, folder_prefix = PAGE, RENDERER, "save-test-"

    def find(self, id_):
        return self.driver.find_element(By.ID, id_)

    def saved(self, name):
        WebDriverWait(self.driver, WAIT_SECONDS).until(
            lambda d: d.execute_script("return arguments[0] in window.saved", name))
        return base64.b64decode(self.driver.execute_script("return window.saved[arguments[0]]", name))

    def open_menu_item(self, title):
        ActionChains(self.driver).context_click(self.canvas).perform()
        item = next(b for b in self.driver.find_elements(By.CSS_SELECTOR, "#menu button") if b.text.startswith(title))
        item.click()

    def test_sheet_svg_and_png_are_the_renderers(self):
        # The link's view, style and convention; the dialog's choice of convention (None: as
        # it opens, which is the view's); the paper and the title block's texts typed (None:
        # as the dialog opens), typed once for the first file and kept for the next two; the
        # renderer's options for that sheet (for paper: the PNG's cells have none).
        cases = [
            ("#--view=isometric&--fit", None, None, ["--sheet=first-angle"]),
            ("#--view=dimetric&--hidden=hide&--convention=third-angle", None, None,
             ["--sheet=third-angle", "--hidden=hide"]),
            ("#--i1=-0.7&--j2=0.3&--fi2=4.5&--hidden=dashed", "Third-angle projection", None, ["--sheet=third-angle"]),
            ("#--view=cavalier", None, ("A3", "Ring gasket 7", "A. N. Other", "2 Jan 2027"),
             ["--sheet=first-angle", "--paper=a3", "--title=Ring gasket 7", "--drawn-by=A. N. Other",
              "--date=2 Jan 2027"]),
            # Emptied fields stay empty on the sheet, as the renderer's empty options.
            ("#--view=isometric", "Third-angle projection", ("A4", "", "", ""),
             ["--sheet=third-angle", "--paper=a4", "--title=", "--drawn-by=", "--date="]),
        ]
        for link, choice, typed, options in cases:
            with self.subTest(link=link, typed=typed):
                self.open(link)
                self.wait_drawn()
                self.driver.execute_script(CATCH_DOWNLOADS)
                texts = self.texts()
                for extension in ("svg", "png", "pdf"):
                    self.open_menu_item("Save Sheet As")
                    self.assertIsNotNone(self.find("save-sheet").get_attribute("open"))
                    if choice:
                        self.find("dialog-sheet-convention").send_keys(choice)
                    if typed and extension == "svg":
                        self.find("dialog-sheet-paper").send_keys(typed[0])
                        for name, text in zip(("title", "drawn-by", "date"), typed[1:]):
                            self.find(f"dialog-sheet-{name}").clear()
                            self.find(f"dialog-sheet-{name}").send_keys(text)
                    self.find("dialog-sheet-type").send_keys(f"{extension.upper()} ")
                    self.find("save-sheet-ok").click()
                    data = self.saved(f"torus-sheet.{extension}")
                    if extension != "png":
                        reference = renderer_file(RENDERER, texts, options, extension)
                        self.assertTrue(data == reference, f"the sheet's {extension} differs from the renderer's: {options}")
                    else:
                        # Cells, not paper: the paper and the title block are not the pixels'.
                        reference = renderer_file(RENDERER, texts, [o for o in options if o.startswith("--sheet")] +
                                                  [o for o in options if o.startswith("--hidden")], extension)
                        page_png, renderer_png = Image.open(io.BytesIO(data)), Image.open(io.BytesIO(reference))
                        self.assertEqual(page_png.size, renderer_png.size)
                        self.assertTrue(page_png.convert("RGB").tobytes() == renderer_png.convert("RGB").tobytes(),
                                        f"the sheet's PNG pixels differ from the renderer's: {options}")

    def test_sheet_dialog_keeps_only_what_was_saved(self):
        # Its fields as the program's open first; a cancelled change is not kept.
        self.open("#--view=isometric")
        self.wait_drawn()
        self.driver.execute_script(CATCH_DOWNLOADS)
        values = lambda: [self.find(f"dialog-sheet-{name}").get_attribute("value")
                          for name in ("paper", "title", "drawn-by", "date")]
        self.open_menu_item("Save Sheet As")
        self.assertEqual(values(), ["0", "Torus", "", ""])
        self.find("dialog-sheet-date").send_keys("today")
        self.find("save-sheet-cancel").click()
        self.open_menu_item("Save Sheet As")
        self.assertEqual(values(), ["0", "Torus", "", ""])

    def printed_pdf(self, what, typed):
        """Print…'s page as Chromium prints it to PDF at the CSS page size, window.print() only
        noted: Print… chose what (and, for a sheet, typed: paper, title, drawn by, date)."""
        self.driver.execute_script("window.printed = false; window.print = () => (window.printed = true);")
        self.open_menu_item("Print")
        self.assertIsNotNone(self.find("print").get_attribute("open"))
        self.find("dialog-print-what").send_keys(what)
        if typed:
            self.find("dialog-print-paper").send_keys(typed[0])
            for name, text in zip(("title", "drawn-by", "date"), typed[1:]):
                self.find(f"dialog-print-{name}").clear()
                self.find(f"dialog-print-{name}").send_keys(text)
        self.find("print-ok").click()
        WebDriverWait(self.driver, WAIT_SECONDS).until(lambda d: d.execute_script("return window.printed"))
        printed = self.driver.execute_cdp_cmd("Page.printToPDF", {"preferCSSPageSize": True, "printBackground": True})
        return base64.b64decode(printed["data"])

    def test_print_puts_the_page_alone_on_its_paper_at_scale(self):
        # Print…'s choice and the sheet's fields; the renderer's options for the same drawing,
        # and the part of its PDF page that is the printed page (the view's PDF has a note below).
        cases = [
            ("The view", None, [], (150, 125)),
            ("First-angle sheet", ("A3", "Ring gasket 7", "A. N. Other", "2 Jan 2027"),
             ["--sheet=first-angle", "--paper=a3", "--title=Ring gasket 7", "--drawn-by=A. N. Other",
              "--date=2 Jan 2027"], (420, 297)),
            ("Third-angle sheet", ("A4", "Torus", "", ""), ["--sheet=third-angle"], (297, 210)),
        ]
        self.open("#--view=dimetric&--fit&--hidden=dashed")
        self.wait_drawn()
        texts = self.texts()
        folder = tempfile.mkdtemp(dir=os.environ.get("TEST_WORK_DIR"))
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        for what, typed, options, (width, height) in cases:
            with self.subTest(what=what, typed=typed):
                pdfs = {"page": self.printed_pdf(what, typed),
                        "renderer": renderer_file(RENDERER, texts, options + ["--hidden=dashed"], "pdf")}
                inks = {}
                for name, data in pdfs.items():
                    path = os.path.join(folder, name + ".pdf")
                    with open(path, "wb") as f:
                        f.write(data)
                    info = subprocess.run(["pdfinfo", path], capture_output=True, text=True, timeout=60).stdout
                    pages = int(re.search(r"Pages:\s+(\d+)", info).group(1))
                    size = [float(v) for v in re.search(r"Page size:\s+([\d.]+) x ([\d.]+) pts", info).groups()]
                    if name == "page":
                        self.assertEqual(pages, 1)
                        # Points to millimetres; Chromium rounds the page to whole points or so.
                        self.assertAlmostEqual(size[0] * 25.4 / 72, width, delta=0.5)
                        self.assertAlmostEqual(size[1] * 25.4 / 72, height, delta=0.5)
                    # 50 dots an inch, cut to the printed page's size from the top left.
                    dots = [round(mm / 25.4 * 50) for mm in (width, height)]
                    subprocess.run(["pdftoppm", "-r", "50", "-gray", "-png", "-singlefile", "-x", "0", "-y", "0",
                                    "-W", str(dots[0]), "-H", str(dots[1]), path, os.path.join(folder, name)],
                                   check=True, timeout=60)
                    image = Image.open(os.path.join(folder, name + ".png")).convert("L")
                    inks[name] = region_inks(image, dots)
                # Each of six by four regions has the renderer's ink, antialiased otherwise.
                total = sum(inks["renderer"])
                self.assertGreater(total, 0)
                for k, (mine, theirs) in enumerate(zip(inks["page"], inks["renderer"])):
                    self.assertLess(abs(mine - theirs), 0.2 * max(mine, theirs) + 0.005 * total,
                                    f"region {k}: {inks}")

    def test_turntable_gif_is_the_renderers_frame_for_frame(self):
        # The dialog's texts and the renderer's options: 45 ms is kept as 5 hundredths, 14 as 1.
        cases = [
            ("#--view=isometric&--outline&--hidden=dashed", ["6", "15", "5", "45"],
             ["--outline", "--hidden=dashed", "--frames=6", "--turn=15", "--tilt=5", "--delay=45"]),
            ("#--view=front&--fi2=3", ["3", "-40.5", "0", "10"], ["--frames=3", "--turn=-40.5", "--delay=10"]),
        ]
        for link, typed, options in cases:
            with self.subTest(link=link):
                self.open(link)
                self.wait_drawn()
                self.driver.execute_script(CATCH_DOWNLOADS)
                self.canvas.send_keys(Keys.CONTROL + Keys.SHIFT + "s")
                self.assertIsNotNone(self.find("save-turntable").get_attribute("open"))
                for name, text in zip(("frames", "turn", "tilt", "delay"), typed):
                    field = self.find(f"dialog-turntable-{name}")
                    field.clear()
                    field.send_keys(text)
                self.find("save-turntable-ok").click()
                page = gif_frames(self.saved("turntable.gif"))
                renderer = gif_frames(renderer_file(RENDERER, self.texts(), options, "gif"))
                self.assertEqual(page[0], renderer[0], "the loop counts differ")
                self.assertEqual(page[1], renderer[1])
                self.assertEqual([delay for _, delay in page[2]], [delay for _, delay in renderer[2]])
                self.assertEqual(len(page[2]), int(typed[0]))
                for k, ((mine, _), (theirs, _)) in enumerate(zip(page[2], renderer[2])):
                    self.assertTrue(mine == theirs, f"frame {k} differs from the renderer's for {options}")

    def test_turntable_cancelled_hands_no_file_over(self):
        # Cancelled at its first report of a frame, by its Cancel or by Escape, however many
        # frames that report came after: no frame of it is drawn after, no file is handed over
        # and the status line says so. Its next step was due before the next save's first, so
        # a save that went on would report a frame "of 500" among the next save's; that save
        # is whole.
        watch = """
            window.handed = [];
            const click = HTMLAnchorElement.prototype.click;
            HTMLAnchorElement.prototype.click = function () { handed.push(this.download); return click.call(this); };
            window.statuses = [];
            window.atFirstReport = null;
            const status = document.getElementById('status'), stop = document.getElementById('save-turntable-stop');
            new MutationObserver(() => {
              statuses.push(status.textContent);
              if (atFirstReport || !status.textContent.startsWith('Saving')) return;
              atFirstReport = [stop.hidden, stop.textContent];
              if (arguments[0] === 'button') stop.click();
              else document.activeElement.dispatchEvent(
                new KeyboardEvent('keydown', {key: 'Escape', bubbles: true, cancelable: true}));
            }).observe(status, {childList: true, characterData: true, subtree: true});"""
        cancelled = "Save Turntable cancelled: no file was saved"
        for how in ("button", "escape"):
            with self.subTest(how=how):
                self.open("#--view=isometric")
                self.wait_drawn()
                self.driver.execute_script(CATCH_DOWNLOADS)
                self.driver.execute_script(watch, how)
                for frames in ("500", "3"):
                    self.canvas.send_keys(Keys.CONTROL + Keys.SHIFT + "s")
                    field = self.find("dialog-turntable-frames")
                    field.clear()
                    field.send_keys(frames)
                    self.find("save-turntable-ok").click()
                    if frames == "500":
                        WebDriverWait(self.driver, WAIT_SECONDS).until(lambda d: self.find("status").text == cancelled)
                        self.assertEqual(self.driver.execute_script("return atFirstReport"), [False, "Cancel"])
                        self.assertFalse(self.find("save-turntable-stop").is_displayed())
                page = gif_frames(self.saved("turntable.gif"))
                self.assertEqual(len(page[2]), 3)
                self.assertEqual(self.driver.execute_script("return handed"), ["turntable.gif"])
                statuses = self.driver.execute_script("return statuses")
                after = statuses[statuses.index(cancelled):]
                self.assertFalse([text for text in after if text.endswith(" of 500")], after)
                self.assertFalse(self.find("save-turntable-stop").is_displayed())

    def test_turntable_dialog_refuses_settings_and_keeps_what_it_opened_with(self):
        self.open()
        self.canvas.send_keys(Keys.CONTROL + Keys.SHIFT + "s")
        value = lambda name: self.find(f"dialog-turntable-{name}").get_attribute("value")
        # As the program's dialog first opens.
        self.assertEqual([value(n) for n in ("frames", "turn", "tilt", "delay")], ["72", "5.00", "0.00", "40"])
        refused = [("frames", "0", "from 1 to 3600"), ("frames", "2.5", "whole number"), ("turn", "361", "-360 to 360"),
                   ("delay", "9", "from 10"), ("tilt", "4,5", "42.5, not 42,5")]
        for name, text, reason in refused:
            with self.subTest(name=name, text=text):
                field = self.find(f"dialog-turntable-{name}")
                before = field.get_attribute("value")
                field.clear()
                field.send_keys(text)
                self.find("save-turntable-ok").click()
                self.assertIsNotNone(self.find("save-turntable").get_attribute("open"))
                self.assertIn(reason, self.find("save-turntable-note").text)
                field.clear()
                field.send_keys(before)
        self.find("save-turntable-cancel").click()
        self.assertIsNone(self.find("save-turntable").get_attribute("open"))


if __name__ == "__main__":
    if Image is None and not os.environ.get("CI"):
        print("missing: python3-pil")
        sys.exit(77)
    if Image is None:
        sys.exit("missing: python3-pil")
    run_tests(RENDERER)
