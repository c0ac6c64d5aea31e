"""A package that offers several languages starts in the user's language, and with the full user
interface lets the user confirm or change it in the language dialog; the installer receives the
chosen culture with "/l". Each run has a Windows desktop and an X display of its own, so that the
keys typed into its dialog cannot reach windows of other tests running at the same time."""
import os
import pathlib
import time
import unittest

import jvt_e2e as e2e
from test_install import InstallTestCase, report_args

USER_EXIT = 1602
RUN_TIMEOUT_S = 180
TITLE_EN = "Installation Language"
TITLE_DE = "Installationssprache"
TITLE_EL = "Γλώσσα εγκατάστασης"
SCREENSHOTS = pathlib.Path(os.environ.get("JVT_TEST_TMP", "/tmp")) / "screenshots"


def offering(*cultures):
    """A configuration with one language section per culture, each naming its product. The
    installer receives "/l" and the culture only when it takes the values file too."""
    text = "[main]\nProductName=Language test\nForwardResourceDataFromSFX=1\n"
    for culture in cultures:
        text += "[LANG_%s]\nProductName=Language test %s\n" % (culture, culture)
    return text


def locale(name):
    return {"LANG": name + ".UTF-8", "LC_ALL": name + ".UTF-8"}


class LanguageDialogTest(InstallTestCase):
    def start(self, config, args=(), env=None):
        return e2e.start_windows(self.package(config), list(args), env=self.env(**(env or {})),
                                 own_desktop=True)

    def installer_culture(self):
        report = e2e.read_stub_report(self.report)
        self.assertIsNotNone(report, "the installer did not run")
        args = report_args(report)
        self.assertIn("/l", args)
        return args[args.index("/l") + 1]

    def dialog(self, run, title):
        """The language dialog's window, ready for the keys."""
        window = run.new_window(title, timeout=RUN_TIMEOUT_S)
        run.ready_for_input(title)
        return window

    def screenshot(self, name, window):
        SCREENSHOTS.mkdir(parents=True, exist_ok=True)
        e2e.screenshot_painted(SCREENSHOTS / name, window)

    def test_german_user_gets_german_texts_and_keeps_german(self):
        with e2e.Xvfb(own_display=True), self.start(offering("en-US", "de-DE"), env=locale("de_DE")) as run:
            window = self.dialog(run, TITLE_DE)
            self.screenshot("language-dialog-de.png", window)
            run.press(window, TITLE_DE, "Return")
            self.assertEqual(0, run.wait(RUN_TIMEOUT_S), run.result)
        self.assertEqual("de-DE", self.installer_culture())

    def test_chosen_language_goes_to_the_installer(self):
        # No English: the English user gets the first offered culture, Greek, and its texts.
        cultures = ("el-GR", "de-DE", "ru-RU", "ja-JP", "ko-KR", "zh-CN", "zh-TW")
        with e2e.Xvfb(own_display=True), self.start(offering(*cultures), env=locale("en_US")) as run:
            window = self.dialog(run, TITLE_EL)
            self.screenshot("language-dialog-non-latin.png", window)
            # Latin names sort before Greek ones; the Russian name begins with a Latin P, so
            # the line above the Greek one is the Russian one.
            run.press(window, TITLE_EL, "Up", "Return")
            self.assertEqual(0, run.wait(RUN_TIMEOUT_S), run.result)
        self.assertEqual("ru-RU", self.installer_culture())

    def test_cancel_ends_with_user_exit_before_anything_is_extracted(self):
        with e2e.Xvfb(own_display=True), self.start(offering("en-US", "de-DE"), env=locale("en_US")) as run:
            window = self.dialog(run, TITLE_EN)
            run.press(window, TITLE_EN, "Escape")
            self.assertEqual(USER_EXIT, run.wait(RUN_TIMEOUT_S), run.result)
        self.assertIsNone(e2e.read_stub_report(self.report))
        self.assert_temp_is_clean()

    def test_culture_option_and_reduced_levels_skip_the_dialog(self):
        cases = [(["-l", "de-DE"], "de-DE"), (["-qb"], "en-US")]
        for args, culture in cases:
            with self.subTest(args=args):
                if self.report.exists():
                    self.report.unlink()
                with e2e.Xvfb(own_display=True), self.start(offering("en-US", "de-DE"), args,
                                                            env=locale("en_US")) as run:
                    self.assertEqual(0, self.wait_without_dialog(run), run.result)
                self.assertEqual(culture, self.installer_culture())

    def wait_without_dialog(self, run):
        """The run's exit code; fails as soon as the language dialog shows."""
        deadline = time.monotonic() + RUN_TIMEOUT_S
        while run.running() and time.monotonic() < deadline:
            for title in (TITLE_EN, TITLE_DE):
                with self.assertRaises(TimeoutError, msg="the language dialog was shown"):
                    e2e.find_window(title, timeout=0)
            time.sleep(e2e.POLL_INTERVAL_S)
        return run.wait(max(0, deadline - time.monotonic()))


if __name__ == "__main__":
    unittest.main(verbosity=2)
