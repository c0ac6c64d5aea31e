"""Start-up of the real launcher: the configuration block is found or refused, the error box
obeys the user-interface level, the texts follow the user's language, and no DLL is taken
from the launcher's own folder."""
import os
import pathlib
import shutil
import unittest

import jvt_e2e as e2e

SFX_E_EXTRACT = 0x20001004
SFX_E_INIT = 0x20000002
START_MARKER = b";!@Install@!UTF-8!"
END_MARKER = b";!@InstallEnd@!"
CONFIG_SEARCH_LIMIT = 0x1400000
ENGLISH_BAD_ARCHIVE = "The setup file is corrupted. If you downloaded this file from the internet, please download it again."
# The log writes in the user's ANSI code page, so the check keeps to ASCII letters.
GERMAN_BAD_ARCHIVE_START = "Wenn Sie diese Datei aus dem Internet heruntergeladen haben"
LAUNCHER_TITLE = "Setup Self-Extractor"
BOX_TIMEOUT_S = 60
RUN_TIMEOUT_S = 180
SCREENSHOTS = pathlib.Path(os.environ.get("JVT_TEST_TMP", "/tmp")) / "screenshots"


def log_of(result):
    """The launcher's log records: Boost.Log's default output, which lands on standard output."""
    return result.stdout + result.stderr


def english(env=None):
    """The environment of a run in an English user locale (plus the given variables)."""
    result = {"LANG": "en_US.UTF-8", "LC_ALL": "en_US.UTF-8"}
    result.update(env or {})
    return result


class PackageTestCase(unittest.TestCase):
    """Each test gets a scratch folder with a small archive whose installer is the stub."""

    def setUp(self):
        self._temp = e2e.TempDir()
        self.dir = self._temp.__enter__()
        payload = self.dir / "payload"
        payload.mkdir()
        shutil.copy(e2e.stub_path(), payload / "setup.exe")
        (payload / "readme.txt").write_text("payload\n")
        self.archive = pathlib.Path(e2e.make_archive(payload, self.dir / "payload.7z"))
        self.report = self.dir / "report.txt"

    def tearDown(self):
        self._temp.__exit__(None, None, None)

    def package(self, name, config="[main]\nProductName=Start-up test\n", **kwargs):
        return e2e.make_package(self.dir / name, config, self.archive, **kwargs)

    def raw_package(self, name, data):
        path = self.dir / name
        path.write_bytes(data)
        return path

    def run_quiet(self, package, env=None, timeout=BOX_TIMEOUT_S):
        """Runs the package with -q; a run that showed any box would never end by itself."""
        return e2e.run_windows(package, ["-q"], env=english(env), timeout=timeout)

    def close_box(self, package, args=(), env=None, screenshot=None):
        """Runs the package until its box shows, takes the screenshot of that name, closes the box
        with Enter and returns the finished run. A desktop and an X display of the run's own keep
        other tests' windows from taking the key."""
        with e2e.Xvfb(own_display=True), e2e.start_windows(package, list(args), env=env or english(),
                                                         own_desktop=True) as run:
            window = run.new_window(LAUNCHER_TITLE)
            if screenshot:
                SCREENSHOTS.mkdir(parents=True, exist_ok=True)
                e2e.screenshot_painted(SCREENSHOTS / screenshot, window)
            run.press(window, LAUNCHER_TITLE, "Return")
            run.wait(BOX_TIMEOUT_S)
        return run.result


class ConfigurationBlockTest(PackageTestCase):
    def test_good_block_runs_its_start_up(self):
        # The parameter comes from the block only: the installer gets it when the block was read.
        config = "[main]\nProductName=Start-up test\nSetupFileName=setup.exe\nSetupParams=/from-the-block\n"
        temp = self.dir / "temp"
        temp.mkdir()
        env = {"JVT_STUB_REPORT": str(self.report), "JVT_RUNEXIT_TEMP": e2e.windows_path(temp)}
        result = self.run_quiet(self.package("good.exe", config), env=env, timeout=RUN_TIMEOUT_S)
        self.assertEqual(0, result.code, result)
        report = e2e.read_stub_report(self.report)
        self.assertIsNotNone(report, "the installer did not run")
        values = dict(report)
        self.assertEqual(["/from-the-block", "-q"], [values["arg%d" % i] for i in range(1, int(values["argc"]))])
        self.assertRegex(values["cwd"].rstrip("\\"), r"\\zbl[a-z0-9]{8}$")
        self.assertIn(("file", "readme.txt"), report)
        self.assertNotIn(ENGLISH_BAD_ARCHIVE, log_of(result))
        self.assertEqual([], os.listdir(temp), "the extraction folder was left behind")

    def test_block_is_found_in_a_package_larger_than_4_gib(self):
        # Only the low 32 bits of this size are small: the block must still be searched in the
        # first 20 MiB. The tail is sparse, and -e skips the length check it would fail.
        package = self.package("huge.exe", "[main]\nProductName=Huge\nSetupFileName=setup.exe\n")
        with open(package, "r+b") as f:
            f.truncate((4 << 30) + 4096)
        env = {"JVT_STUB_REPORT": str(self.report)}
        result = e2e.run_windows(package, ["-e", e2e.windows_path(self.archive), "-q"], env=english(env),
                                 timeout=RUN_TIMEOUT_S)
        self.assertEqual(0, result.code, result)
        self.assertIsNotNone(e2e.read_stub_report(self.report), "the installer did not run")

    def test_unusable_blocks_fail_quietly_with_the_extract_error(self):
        launcher = pathlib.Path(e2e.launcher_path()).read_bytes()
        archive = self.archive.read_bytes()
        good = self.package("template.exe").read_bytes()
        cases = {
            "no block": launcher + archive,
            "end marker missing": good.replace(END_MARKER, b";!@InstallEnX@!"),
        }
        for name, data in cases.items():
            with self.subTest(name):
                result = self.run_quiet(self.raw_package(name.replace(" ", "_") + ".exe", data))
                self.assertEqual(SFX_E_EXTRACT, result.code, result)
                self.assertIn("Skipping MessageBox because UiLevel is Silent.", log_of(result))
                self.assertIn(ENGLISH_BAD_ARCHIVE, log_of(result))
        with self.subTest("wrong key"):
            wrong = self.package("wrong_key.exe", key="00112233445566778899aabbccddeeff")
            result = self.run_quiet(wrong)
            self.assertEqual(SFX_E_EXTRACT, result.code, result)
            self.assertIn(ENGLISH_BAD_ARCHIVE, log_of(result))

    def test_only_the_first_20_mib_are_searched_for_the_block(self):
        # With -e the archive comes from another file and the own-file check never runs (these
        # packages' length records are zero): the bad-archive box can only come from the search.
        # The end marker must begin before the last 20 bytes of the searched part.
        launcher = pathlib.Path(e2e.launcher_path()).read_bytes()
        good = self.package("template.exe", "[main]\nProductName=Limit\nSetupFileName=setup.exe\n").read_bytes()
        last_end_marker_position = CONFIG_SEARCH_LIMIT - 21

        def with_end_marker_at(position):
            padding = position - good.index(END_MARKER)
            return good[:len(launcher)] + b"\0" * padding + good[len(launcher):]

        cases = {
            "end marker at the last position searched": (with_end_marker_at(last_end_marker_position), True),
            "end marker one byte later": (with_end_marker_at(last_end_marker_position + 1), False),
            "block beyond 20 MiB": (launcher + b"\0" * CONFIG_SEARCH_LIMIT + good[len(launcher):], False),
        }
        for name, (data, found) in cases.items():
            with self.subTest(name):
                package = self.raw_package(name.replace(" ", "_") + ".exe", data)
                self.assertGreater(len(data), CONFIG_SEARCH_LIMIT)
                if self.report.exists():
                    self.report.unlink()
                result = e2e.run_windows(package, ["-e", e2e.windows_path(self.archive), "-q"],
                                         env=english({"JVT_STUB_REPORT": str(self.report)}), timeout=RUN_TIMEOUT_S)
                if found:
                    self.assertEqual(0, result.code, result)
                    self.assertIsNotNone(e2e.read_stub_report(self.report), "the installer did not run")
                else:
                    self.assertEqual(SFX_E_EXTRACT, result.code, result)
                    self.assertIn("MessageBox: text='%s', type=" % ENGLISH_BAD_ARCHIVE, log_of(result))
                    self.assertFalse(self.report.exists(), "the installer ran")

    def test_error_box_is_shown_without_q_and_closed_by_the_user(self):
        launcher = pathlib.Path(e2e.launcher_path()).read_bytes()
        package = self.raw_package("no_block.exe", launcher)
        result = self.close_box(package, screenshot="startup-bad-archive-en.png")
        self.assertEqual(SFX_E_EXTRACT, result.code, result)
        self.assertIn("MessageBox return value: 1", log_of(result))


class StringTableTest(PackageTestCase):
    def test_malformed_string_table_ends_with_the_init_error_even_with_q(self):
        # Every table loses the Id of one entry: loading any of them fails.
        launcher = pathlib.Path(e2e.launcher_path()).read_bytes()
        broken = launcher.replace(b'<String Id="OK">', b'<String Ix="OK">')
        self.assertNotEqual(launcher, broken)
        patched = self.dir / "broken_launcher.exe"
        patched.write_bytes(broken)
        package = self.package("broken_tables.exe", launcher=str(patched))
        # The command line is not read yet, so the box shows despite -q.
        result = self.close_box(package, ["-q"])
        self.assertEqual(SFX_E_INIT, result.code, result)
        self.assertIn("Could not load string resources.", log_of(result))


class HelpTest(PackageTestCase):
    def test_help_is_shown_even_after_q_and_ends_with_zero(self):
        result = self.close_box(self.package("help.exe"), ["-q", "/?"], screenshot="startup-help.png")
        self.assertEqual(0, result.code, result)


class LanguageTest(PackageTestCase):
    def test_texts_follow_the_users_language(self):
        launcher = pathlib.Path(e2e.launcher_path()).read_bytes()
        package = self.raw_package("no_block.exe", launcher)
        german = e2e.run_windows(package, ["-q"], env={"LANG": "de_DE.UTF-8", "LC_ALL": "de_DE.UTF-8"},
                                 timeout=BOX_TIMEOUT_S)
        self.assertEqual(SFX_E_EXTRACT, german.code, german)
        self.assertIn(GERMAN_BAD_ARCHIVE_START, log_of(german))
        english_run = self.run_quiet(package)
        self.assertIn(ENGLISH_BAD_ARCHIVE, log_of(english_run))

    def test_german_error_box_screenshot(self):
        launcher = pathlib.Path(e2e.launcher_path()).read_bytes()
        package = self.raw_package("no_block.exe", launcher)
        env = {"LANG": "de_DE.UTF-8", "LC_ALL": "de_DE.UTF-8"}
        result = self.close_box(package, env=env, screenshot="startup-bad-archive-de.png")
        self.assertEqual(SFX_E_EXTRACT, result.code, result)


class PlantedDllTest(PackageTestCase):
    """Windows would load a DLL named like a system one from the program's folder first; under
    Wine the override "n,b" reproduces that, so the test can show the launcher refuses it."""

    def plant(self, folder):
        shutil.copy(os.environ["JVT_FAKE_MLANG"], folder / "mlang.dll")
        marker = folder / "planted-dll-loaded.txt"
        env = english({"WINEDLLOVERRIDES": "mscoree,mshtml=;mlang=n,b", "JVT_PLANTED_MARKER": e2e.windows_path(marker)})
        return marker, env

    def test_planted_mlang_is_not_loaded(self):
        downloads = self.dir / "Downloads"
        downloads.mkdir()
        # The culture makes the launcher look up a language id through mlang.dll.
        package = e2e.make_package(downloads / "setup.exe", "[main]\nCulture=de-DE\n", self.archive)
        marker, env = self.plant(downloads)

        probe = downloads / "probe.exe"
        shutil.copy(os.environ["JVT_LOADLIBRARY_PROBE"], probe)
        probed = e2e.run_windows(probe, ["mlang.dll"], env=env, timeout=BOX_TIMEOUT_S)
        self.assertEqual(0, probed.code, probed)
        self.assertTrue(marker.exists(), "an unprotected program loads the planted DLL: the test can see it")
        marker.unlink()

        result = e2e.run_windows(package, ["-q"], env=env, timeout=BOX_TIMEOUT_S)
        self.assertNotEqual(SFX_E_EXTRACT, result.code, result)
        self.assertFalse(marker.exists(), "the launcher loaded mlang.dll from its own folder")


if __name__ == "__main__":
    unittest.main(verbosity=2)
