"""The dialog toolkit's rich-text message box on a real screen, driven with real input: the
white and grey bands and their separator, the size grip, anchors while the box grows, the
buttons, Enter and Esc, Ctrl+C, a link click, and a long text that never leaves the work area.
Once with Wine's defaults (visual styles on, 96 DPI) and once at 144 DPI with visual styles off
and a message font of its own, where the metrics scale and the classic paths draw. And the
launcher's help, which is such a box, in English and German, in the message font.

Each run has a Wine prefix and an X display of its own: the keys go to the box that has the
focus, which no other test's window may take meanwhile, and a prefix's desktop process lives
on the display of the first program started in it, so a private display needs a private prefix.

The driver program (tests/jvtlib/ui/DialogDriver.cpp) shows the boxes one after another and
reports each state; the test waits for those reports, never for a time."""
import contextlib
import os
import pathlib
import unittest

import jvt_e2e as e2e

RUN_TIMEOUT_S = 180
REPORT_TIMEOUT_S = 60
SCREENSHOTS = pathlib.Path(os.environ.get("JVT_TEST_TMP", "/tmp")) / "screenshots"
GROW_BY = (80, 60)  # the driver's F2
HT_CLIENT = 1
HT_BOTTOM_RIGHT = 17
# A prefix with Wine's defaults; the other one, at 144 DPI without visual styles, is the harness's.
DEFAULTS = []


class Report:
    """The driver's report lines, read as they come: "WHAT NAME key=value ..."."""

    def __init__(self, path):
        self.path = path

    def lines(self):
        with contextlib.suppress(FileNotFoundError):
            return self.path.read_text(encoding="utf-8").splitlines()
        return []

    def wait(self, what, name=None, where=lambda fields: True, after=-1):
        """The first line "WHAT NAME ..." after line number after whose fields satisfy where, as
        a dict of its key=value fields, "rest" (the text after the name) and "line" (its number)."""
        prefix = what if name is None else "%s %s" % (what, name)

        def parse(line):
            rest = line[len(prefix):].strip()
            fields = dict(field.split("=", 1) for field in rest.split() if "=" in field)
            fields["rest"] = rest
            return fields

        def find():
            for number, line in enumerate(self.lines()):
                if number > after and (line == prefix or line.startswith(prefix + " ")):
                    fields = parse(line)
                    fields["line"] = number
                    if where(fields):
                        return fields
            return None

        return e2e.wait_for(find, "report %r" % prefix, REPORT_TIMEOUT_S)


def rect(text):
    return [int(value) for value in text.split(",")]


def centre(text):
    left, top, right, bottom = rect(text)
    return (left + right) // 2, (top + bottom) // 2


def colour(text):
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


class DialogDriverTestCase(unittest.TestCase):
    @contextlib.contextmanager
    def program(self, prefix_name, registry, args, extra_env=None):
        """Runs the Windows program with its arguments in the prefix, on a display of its own, through
        runexit, which holds the program's desktop open while it runs; yields (run, temp folder,
        environment). The program must have ended at the block's end with exit code 0; the
        prefix's processes are ended with it."""
        prefix = e2e.private_prefix(prefix_name, registry)
        with e2e.TempDir() as temp, e2e.Xvfb(own_display=True):
            env = dict(os.environ, **e2e.prefix_env(prefix))  # DISPLAY is the new server's now
            env.update(extra_env or {})
            try:
                # A failure inside the block shows what the program printed (WindowsProcess).
                with e2e.start_windows(args[0], args[1:], env=extra_env, prefix=prefix) as run:
                    yield run, temp, env
                    self.assertEqual(0, run.wait(RUN_TIMEOUT_S), run.result)
            finally:
                # The prefix's desktop process must not outlive this display.
                e2e.end_prefix_processes(prefix)

    def run_driver(self, prefix_name, registry, shot_suffix, dpi, themed):
        with e2e.TempDir() as reports:
            report = Report(reports / "report.txt")
            args = [os.environ["JVT_DIALOG_DRIVER"], e2e.windows_path(report.path)]
            with self.program(prefix_name, registry, args) as (_, temp, _env):
                self.drive(report, temp, shot_suffix, dpi, themed)

    def screenshot_when(self, path, check):
        """A screenshot once check(pixels) holds (the window may still be painting)."""
        def shot():
            e2e.screenshot(path)
            pixels = e2e.Pixels(path)
            return pixels if check(pixels) else None
        return e2e.wait_for(shot, "screenshot %s" % path.name, REPORT_TIMEOUT_S)

    def drive(self, report, temp, suffix, dpi, themed):
        SCREENSHOTS.mkdir(parents=True, exist_ok=True)
        scale = round(dpi / 96)
        border = report.wait("border")
        self.assertEqual(str(themed), border["theme_active"])
        self.assertEqual(str(themed), border["themed"], "visual styles draw an edit border, the classic style goes")
        self.assertEqual(str(1 - themed), border["clientedge"])

        # The resizable box: metrics, bands, the grip and the anchors.
        grip = report.wait("ready", "grip")
        self.assertEqual(str(dpi), grip["dpi"])
        self.assertEqual(str(round(12 * dpi / 96)), grip["margin"])
        self.assertEqual(str(scale + round(26 * dpi / 96) + 2 * round(12 * dpi / 96)), grip["footer_height"])
        self.assertEqual(("1", "1", "1"), (grip["resizable"], grip["scrolls"], grip["thickframe"]))
        left, top, right, bottom = rect(grip["client"])
        footer_top = int(grip["footer_top"])
        x = left + 4
        content, separator, footer = colour(grip["content"]), colour(grip["separator"]), colour(grip["footer"])
        pixels = self.screenshot_when(SCREENSHOTS / ("dialog-grip-%s.png" % suffix),
                                      lambda p: p.pixel(x, top + 2) == content)
        for row in range(scale):
            self.assertEqual(separator, pixels.pixel(x, footer_top + row), "separator row %d" % row)
        self.assertEqual(content, pixels.pixel(x, footer_top - 1))
        self.assertEqual(footer, pixels.pixel(x, footer_top + scale))
        self.assertEqual(footer, pixels.pixel(x, bottom - 2))
        grip_box = {pixels.pixel(gx, gy) for gx in range(right - 12, right) for gy in range(bottom - 12, bottom)}
        self.assertGreater(len(grip_box), 1, "a size grip is drawn in the corner")

        # The mouse over the grip is over the box's bottom-right sizing corner, elsewhere in the
        # footer over its client area.
        window = e2e.find_window("Driver grip")[0]
        e2e.move_to(right - 3, bottom - 3)
        corner = report.wait("cursor", "grip hit=%d" % HT_BOTTOM_RIGHT)
        e2e.move_to(left + 5, bottom - 5)
        report.wait("cursor", "grip hit=%d" % HT_CLIENT, after=corner["line"])
        e2e.key(window, "F2")
        grown_size = (right - left + GROW_BY[0], bottom - top + GROW_BY[1])

        def has_grown(fields):
            c_left, c_top, c_right, c_bottom = rect(fields["client"])
            return (c_right - c_left, c_bottom - c_top) == grown_size

        grown = report.wait("size", "grip", has_grown)
        g_left, g_top, g_right, g_bottom = rect(grown["client"])
        for name in ("button1", "body"):
            before, after = rect(grip[name]), rect(grown[name])
            self.assertEqual(right - before[2], g_right - after[2], "%s keeps its right distance" % name)
            self.assertEqual(bottom - before[3], g_bottom - after[3], "%s keeps its bottom distance" % name)
        self.assertEqual(rect(grip["body"])[:2], rect(grown["body"])[:2], "the body keeps its top left corner")
        self.screenshot_when(SCREENSHOTS / ("dialog-grip-grown-%s.png" % suffix),
                             lambda p: p.pixel(g_right - 2, g_bottom - 2) != (0, 0, 0))
        e2e.key(window, "Escape")
        self.assertEqual("2", report.wait("result", "grip")["rest"])

        # Buttons, Enter and Esc.
        buttons = report.wait("ready", "buttons")
        e2e.find_window("Driver buttons")
        e2e.click_at(*centre(buttons["button7"]))
        self.assertEqual("7", report.wait("result", "buttons")["rest"])
        for name, key, expected in (("enter", "Return", "7"), ("escape", "Escape", "2")):
            report.wait("ready", name)
            e2e.key(e2e.find_window("Driver " + name)[0], key)
            self.assertEqual(expected, report.wait("result", name)["rest"], name)

        # Ctrl+C copies the whole text with the headline.
        report.wait("ready", "copy")
        window = e2e.find_window("Driver copy")[0]
        e2e.key(window, "ctrl+c")
        copied = report.wait("copied", "copy")["rest"]
        self.assertIn("Headline", copied)
        self.assertIn("Copy this text \u00e4\u00f6\u00fc.", copied)
        e2e.key(window, "Return")
        self.assertEqual("1", report.wait("result", "copy")["rest"])

        # A click on the link reaches the box's handler.
        link = report.wait("ready", "link")
        window = e2e.find_window("Driver link")[0]
        e2e.click_at(*(int(value) for value in link["link"].split(",")))
        self.assertEqual("target=C:\\Linked\\ text=the folder", report.wait("link", "link")["rest"])
        e2e.key(window, "Escape")
        self.assertEqual("2", report.wait("result", "link")["rest"])

        # A fixed-size box with a long text stays inside the work area and scrolls.
        fixed = report.wait("ready", "fixed")
        w_left, w_top, w_right, w_bottom = rect(fixed["window"])
        a_left, a_top, a_right, a_bottom = rect(fixed["work"])
        self.assertTrue(a_left <= w_left and a_top <= w_top and w_right <= a_right and w_bottom <= a_bottom, fixed)
        self.assertEqual(("0", "1", "0"), (fixed["resizable"], fixed["scrolls"], fixed["thickframe"]))
        e2e.key(e2e.find_window("Driver fixed")[0], "Return")
        self.assertEqual("1", report.wait("result", "fixed")["rest"])


class DialogToolkitTest(DialogDriverTestCase):
    def test_help_is_a_rich_text_box_in_the_message_font(self):
        """The launcher's help (-q does not hide it) in English and German, in the prefix whose
        message font differs from the dialog templates' font."""
        cases = {
            "en": ({"LANG": "en_US.UTF-8", "LC_ALL": "en_US.UTF-8"}, "Setup Self-Extractor", "Usage: setup.exe"),
            "de": ({"LANG": "de_DE.UTF-8", "LC_ALL": "de_DE.UTF-8"}, "Selbstentpackendes Setup",
                   "Verwendung: setup.exe"),
        }
        SCREENSHOTS.mkdir(parents=True, exist_ok=True)
        for language, (env, title, usage) in cases.items():
            with self.subTest(language), \
                    self.program(e2e.HIGH_DPI_CLASSIC_PREFIX, e2e.HIGH_DPI_CLASSIC_REGISTRY,
                                 [os.environ["JVT_LAUNCHER"], "-q", "/?"], env) as (_, _, full_env):
                window = e2e.find_window(title, timeout=REPORT_TIMEOUT_S)[0]
                info = e2e.window_info(title, full_env["WINEPREFIX"], font=True)
                self.assertIn(("class", "#32770"), info)
                self.assertIn(("child", "richedit50w"), [(key, value.lower()) for key, value in info],
                              "a rich-text box, not the system's message box")
                self.assertTrue(any(key == "text" and value.startswith(usage) for key, value in info), info)
                fonts = {key: value for key, value in info if key.endswith("font")}
                self.assertEqual(e2e.MESSAGE_FONT_FACE, fonts.get("message_font"), "the prefix's message font")
                self.assertEqual(e2e.MESSAGE_FONT_FACE, fonts.get("font"), "the box's font: %s" % info)
                e2e.screenshot_painted(SCREENSHOTS / ("help-%s.png" % language), window)
                e2e.ready_for_input(title, full_env["WINEPREFIX"])
                e2e.key(window, "Return")

    def test_styled_at_96_dpi(self):
        self.run_driver("dialogs-defaults", DEFAULTS, "96dpi-styled", 96, 1)

    def test_classic_at_144_dpi(self):
        self.run_driver(e2e.HIGH_DPI_CLASSIC_PREFIX, e2e.HIGH_DPI_CLASSIC_REGISTRY, "144dpi-classic", 144, 0)


def tearDownModule():
    for name in ("dialogs-defaults", e2e.HIGH_DPI_CLASSIC_PREFIX):
        e2e.remove_private_prefix(name)


if __name__ == "__main__":
    unittest.main(verbosity=2)
