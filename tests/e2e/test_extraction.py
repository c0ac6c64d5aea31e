"""Extraction by the real launcher: every compression method, awkward names and sizes,
passwords, damaged archives, names that try to leave the folder, cancel and a full disk."""
import contextlib
import filecmp
import os
import pathlib
import shutil
import subprocess
import time
import unittest

import jvt_e2e as e2e

SFX_E_EXTRACT = 0x20001004
USER_EXIT = 1602
RUN_TIMEOUT_S = 300
# What the progress window's title holds whatever the progress ("12 % Extracting...").
PROGRESS_TITLE_PART = "Extracting"
PASSWORD = "secret"
SCREENSHOTS = pathlib.Path(os.environ.get("JVT_TEST_TMP", "/tmp")) / "screenshots"

# 7zz switches of each method; the branch filters run before LZMA.
METHODS = {
    "LZMA": ["-m0=LZMA"],
    "LZMA2": ["-m0=LZMA2"],
    "PPMd": ["-m0=PPMd"],
    "BCJ": ["-mf=BCJ"],
    "BCJ2": ["-mf=BCJ2"],
    "ARM": ["-mf=ARM"],
    "ARMT": ["-mf=ARMT"],
    "PPC": ["-mf=PPC"],
    "IA64": ["-mf=IA64"],
    "SPARC": ["-mf=SPARC"],
    "Delta": ["-mf=Delta:4"],
    "Copy": ["-m0=Copy"],
}


def compare_trees(test, expected, actual):
    comparison = filecmp.dircmp(expected, actual)
    pending = [comparison]
    while pending:
        c = pending.pop()
        test.assertEqual([], c.left_only, "missing in %s" % c.right)
        test.assertEqual([], c.right_only, "unexpected in %s" % c.right)
        _, mismatch, errors = filecmp.cmpfiles(c.left, c.right, c.common_files, shallow=False)
        test.assertEqual([], mismatch + errors, "differing files in %s" % c.right)
        pending.extend(c.subdirs.values())


class ExtractionTestCase(unittest.TestCase):
    def setUp(self):
        self.dir = e2e.temp_dir_of(self)
        self.temp = self.dir / "temp"
        self.temp.mkdir()

    def env(self, **extra):
        env = {"LANG": "en_US.UTF-8", "LC_ALL": "en_US.UTF-8", "JVT_RUNEXIT_TEMP": e2e.windows_path(self.temp)}
        env.update(extra)
        return env

    def package(self, source, switches=(), config="[main]\nProductName=Extraction test\n", name="pkg.exe"):
        archive = e2e.make_archive(source, self.dir / (name + ".7z"), switches)
        return e2e.make_package(self.dir / name, config, archive)

    def extract(self, package, out, extra_args=("-q",), timeout=RUN_TIMEOUT_S, **env):
        return e2e.run_windows(package, ["-x", e2e.windows_path(out), *extra_args], env=self.env(**env),
                               timeout=timeout)

    def assert_temp_is_clean(self):
        self.assertEqual([], sorted(os.listdir(self.temp)), "the launcher left files in its temporary folder")


def make_mixed_tree(root):
    """Executable-like data, text, an empty file, an empty folder, non-ASCII and long names."""
    (root / "bin").mkdir(parents=True)
    (root / "bin" / "code.bin").write_bytes(bytes((i * 7 + (i >> 8)) % 256 for i in range(200_000)))
    (root / "text.txt").write_text("line of text\n" * 5000)
    (root / "empty.dat").write_bytes(b"")
    (root / "empty folder").mkdir()
    (root / "Ünïcödé ✓ 日本語").mkdir()
    (root / "Ünïcödé ✓ 日本語" / "ファイル ß.txt").write_text("non-ASCII\n")
    long_dir = root
    for i in range(4):
        long_dir = long_dir / ("long-folder-name-%d-" % i + "x" * 40)
    long_dir.mkdir(parents=True)
    (long_dir / ("long-file-name-" + "y" * 60 + ".txt")).write_text("deep\n")


class MethodsTest(ExtractionTestCase):
    def test_every_method_solid_and_not(self):
        source = self.dir / "source"
        make_mixed_tree(source)
        for name, switches in METHODS.items():
            for solid in ("on", "off"):
                with self.subTest(method=name, solid=solid):
                    package = self.package(source, [*switches, "-ms=" + solid], name="m_%s_%s.exe" % (name, solid))
                    out = self.dir / ("out_%s_%s" % (name, solid))
                    result = self.extract(package, out)
                    self.assertEqual(0, result.code, result)
                    compare_trees(self, source, out)
                    shutil.rmtree(out)
                    self.assert_temp_is_clean()

    def test_a_few_thousand_small_files(self):
        source = self.dir / "many"
        for d in range(30):
            folder = source / ("d%02d" % d)
            folder.mkdir(parents=True)
            for f in range(100):
                (folder / ("f%03d.txt" % f)).write_text("%d/%d\n" % (d, f))
        out = self.dir / "out"
        result = self.extract(self.package(source, ["-m0=LZMA2"]), out)
        self.assertEqual(0, result.code, result)
        compare_trees(self, source, out)


class PasswordTest(ExtractionTestCase):
    def setUp(self):
        super().setUp()
        self.source = self.dir / "source"
        self.source.mkdir()
        (self.source / "secret.txt").write_text("the data\n" * 1000)

    def answer_password(self, package, out, password):
        # A desktop and a display of its own: the typed password must not go to another test's
        # window that came to the front meanwhile.
        with e2e.Xvfb(own_display=True), e2e.start_windows(package, ["-x", e2e.windows_path(out), "-q"],
                                                         env=self.env(), own_desktop=True) as run:
            e2e.answer_password(run, password)
            run.wait(RUN_TIMEOUT_S)
            return run.result

    def test_right_password_extracts(self):
        package = self.package(self.source, ["-p" + PASSWORD])
        out = self.dir / "out"
        result = self.answer_password(package, out, PASSWORD)
        self.assertEqual(0, result.code, result)
        compare_trees(self, self.source, out)

    def test_wrong_password_ends_as_a_damaged_archive(self):
        package = self.package(self.source, ["-p" + PASSWORD])
        result = self.answer_password(package, self.dir / "out", "wrong")
        self.assertEqual(SFX_E_EXTRACT, result.code, result)

    def test_encrypted_headers_fail_without_asking(self):
        package = self.package(self.source, ["-p" + PASSWORD, "-mhe=on"])
        # Headers get no password, so the archive cannot be opened: the run fails by itself.
        # At -q nothing else shows a window, and the password dialog would show even there: on a
        # display of its own, any window titled so is this run's. (A desktop of its own too: the
        # prefix's desktop process would otherwise live on this display and go with it.)
        with e2e.Xvfb(own_display=True), e2e.start_windows(package, ["-q"], env=self.env(), own_desktop=True) as run:
            deadline = time.monotonic() + RUN_TIMEOUT_S
            while run.running() and time.monotonic() < deadline:
                with contextlib.suppress(TimeoutError):
                    e2e.find_window(e2e.PASSWORD_DIALOG_TITLE, timeout=0)
                    self.fail("the launcher asked for a password")
                time.sleep(e2e.POLL_INTERVAL_S)
            code = run.wait(RUN_TIMEOUT_S)
        self.assertEqual(SFX_E_EXTRACT, code, run.result)
        self.assert_temp_is_clean()


class DamagedArchiveTest(ExtractionTestCase):
    """A package that changed in length is refused before extraction, so damaged archives reach
    the extractor through "-e"; damage that keeps the package's length is the extractor's too."""

    def test_damaged_archives_fail_cleanly(self):
        source = self.dir / "source"
        make_mixed_tree(source)
        package = self.package(source, ["-m0=LZMA2", "-ms=on"], name="good.exe")
        archive = (self.dir / "good.exe.7z").read_bytes()
        good = package.read_bytes()
        start = len(good) - len(archive)
        archives = {
            "truncated": archive[: len(archive) // 2],
            "packed stream flipped": self.flipped(archive, len(archive) // 3),
            "header flipped": self.flipped(archive, len(archive) - 40),
            "start header flipped": self.flipped(archive, 20),
        }
        for name, data in archives.items():
            with self.subTest(name):
                damaged = self.dir / (name.replace(" ", "_") + ".7z")
                damaged.write_bytes(data)
                result = e2e.run_windows(package, ["-q", "-e", e2e.windows_path(damaged)], env=self.env(),
                                         timeout=RUN_TIMEOUT_S)
                self.assertEqual(SFX_E_EXTRACT, result.code, result)
                self.assert_temp_is_clean()
        with self.subTest("packed stream flipped inside the package"):
            damaged = self.dir / "flipped.exe"
            damaged.write_bytes(self.flipped(good, start + len(archive) // 3))
            result = e2e.run_windows(damaged, ["-q"], env=self.env(), timeout=RUN_TIMEOUT_S)
            self.assertEqual(SFX_E_EXTRACT, result.code, result)
            self.assertNotIn("Expected file size", result.stdout + result.stderr)
            self.assert_temp_is_clean()

    @staticmethod
    def flipped(data, offset):
        changed = bytearray(data)
        for i in range(offset, offset + 8):
            changed[i] ^= 0xFF
        return bytes(changed)


class EscapingNamesTest(ExtractionTestCase):
    def test_names_cannot_leave_the_extraction_folder(self):
        marker = "escape-%d" % os.getpid()
        work = self.dir / "work" / "inner"
        work.mkdir(parents=True)
        (self.dir / "work" / (marker + "-up.txt")).write_text("up\n")
        absolute = self.dir / "abs"
        absolute.mkdir()
        (absolute / (marker + "-abs.txt")).write_text("abs\n")
        drive = work / "C:"
        drive.mkdir()
        (drive / (marker + "-drive.txt")).write_text("drive\n")
        archive = self.dir / "escape.7z"
        subprocess.run(["7zz", "a", "-bd", "-spf", str(archive), "../%s-up.txt" % marker,
                        str(absolute / (marker + "-abs.txt")), "C:/%s-drive.txt" % marker],
                       cwd=work, check=True, capture_output=True)
        # The originals go away, so anything that appears there afterwards was written by the launcher.
        (self.dir / "work" / (marker + "-up.txt")).unlink()
        (absolute / (marker + "-abs.txt")).unlink()
        package = e2e.make_package(self.dir / "escape.exe", "[main]\n", archive)
        out = self.dir / "work" / "out"
        result = self.extract(package, out)
        self.assertIn(result.code, (0, SFX_E_EXTRACT), result)
        self.assertFalse((self.dir / "work" / (marker + "-up.txt")).exists())
        self.assertFalse((absolute / (marker + "-abs.txt")).exists())
        drive_c = pathlib.Path(os.environ["JVT_WINEPREFIX"]) / "drive_c"
        self.assertFalse((drive_c / (marker + "-drive.txt")).exists())
        outside = [p for p in self.dir.rglob(marker + "*") if out not in p.parents and drive not in p.parents]
        self.assertEqual([], outside)


class CancelTest(ExtractionTestCase):
    # Twenty thousand small files: each one costs the launcher a few calls into Wine's server,
    # so the extraction lasts long enough (half a minute here on a quiet machine) for a person,
    # or a test, to cancel it, while 7zz packs them in seconds. Stored, not compressed: the
    # progress counts the archive's bytes read, and follows the files written only then.
    SLOW_FOLDERS = 100
    SLOW_FILES_PER_FOLDER = 200
    SLOW_FILE_LINES = 40

    @classmethod
    def setUpClass(cls):
        cls._shared = e2e.TempDir()
        shared = cls._shared.__enter__()
        source = shared / "slow"
        for d in range(cls.SLOW_FOLDERS):
            folder = source / ("d%03d" % d)
            folder.mkdir(parents=True)
            for f in range(cls.SLOW_FILES_PER_FOLDER):
                (folder / ("f%03d.txt" % f)).write_text("file %d of folder %d\n" % (f, d) * cls.SLOW_FILE_LINES)
        cls.slow_archive = e2e.make_archive(source, shared / "slow.7z", ["-m0=Copy"])
        shutil.rmtree(source)

    @classmethod
    def tearDownClass(cls):
        cls._shared.__exit__(None, None, None)

    def cancel_run(self, config, shot_name, question_shot_name):
        package = e2e.make_package(self.dir / "slow.exe", config, self.slow_archive)
        # A desktop and a display of its own: the Escape and Enter keys must not go to another
        # test's window that came to the front meanwhile.
        with e2e.Xvfb(own_display=True), e2e.start_windows(package, [], env=self.env(), own_desktop=True) as run:
            self.progress_at_work(run)
            SCREENSHOTS.mkdir(parents=True, exist_ok=True)
            e2e.screenshot(SCREENSHOTS / shot_name)
            run.press_titled(PROGRESS_TITLE_PART, "Escape", containing=True)
            e2e.screenshot_painted(SCREENSHOTS / question_shot_name, run.new_window("Cancel test"))
            # The question's default button is Yes.
            run.press_titled("Cancel test", "Return")
            code = run.wait(RUN_TIMEOUT_S)
        self.assertEqual(USER_EXIT, code, run.result)
        self.assert_temp_is_clean()

    @staticmethod
    def progress_at_work(run):
        """The progress window once its title shows some progress, so that the screenshot shows it
        at work. Fails at once when the run ends first."""
        def at_work():
            working = [window for window, title in e2e.windows_containing(PROGRESS_TITLE_PART)
                       if not title.startswith("0 %")]
            if not working:
                run.check_running("the progress window at work")
            return working[0] if working else None
        return e2e.wait_for(at_work, "the progress window at work")

    def test_cancel_plain_window(self):
        self.cancel_run("[main]\nProductName=Cancel test\n", "progress-plain.png", "verify-cancel-plain.png")

    def test_cancel_pretty_window(self):
        self.cancel_run("[main]\nProductName=Cancel test\nSfxProgressPretty=1\n", "progress-pretty.png",
                        "verify-cancel-pretty.png")


class DiskFullTest(ExtractionTestCase):
    """The launcher's temporary folder on an 8 MiB file system, the archive larger than that."""

    def setUp(self):
        super().setUp()
        self.small = self.dir / "small"
        self.small.mkdir()
        e2e.mount_tmpfs(self, self.small, "8m")
        source = self.dir / "source"
        source.mkdir()
        (source / "setup.exe").write_bytes(pathlib.Path(e2e.stub_path()).read_bytes())
        (source / "big.bin").write_bytes(os.urandom(20 * 1024 * 1024))
        self.package_path = self.package(source, ["-m0=Copy"], config="[main]\nProductName=Disk test\n")

    def test_installation_fails_says_why_and_removes_its_folder(self):
        # Below the normal level the question for another folder is skipped (it is no error
        # box), so the run ends; the error box says why.
        env = self.env(JVT_RUNEXIT_TEMP=e2e.windows_path(self.small))
        with e2e.Xvfb(own_display=True), e2e.start_windows(self.package_path, ["-qb"], env=env,
                                                         own_desktop=True) as run:
            run.press_titled("Disk test", "Return")
            code = run.wait(RUN_TIMEOUT_S)
        self.assertEqual(SFX_E_EXTRACT, code, run.result)
        self.assertEqual([], os.listdir(self.small))

    def test_extract_only_fails_and_keeps_the_folder_with_what_was_there(self):
        # Extract-only writes into the user's folder: a failure must not take it away.
        out = self.small / "out"
        out.mkdir()
        (out / "mine.txt").write_text("the user's own file\n")
        result = self.extract(self.package_path, out)
        self.assertEqual(SFX_E_EXTRACT, result.code, result)
        self.assertEqual(["mine.txt"], sorted(os.listdir(out)), "nothing fits, so nothing was added")
        self.assertEqual("the user's own file\n", (out / "mine.txt").read_text())


if __name__ == "__main__":
    unittest.main(verbosity=2)
