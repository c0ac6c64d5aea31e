"""The questions and reports of a run on a real screen, answered with real input: the overwrite
question of an extract-only run, the extract-only success box whose link opens Explorer with the
extracted items selected, the target-folder choice of a package that asks for it, and the
disk-full question that moves an installation to another drive.

The runs use the build tree's shared prefix and display. The disk-full test maps two small file
systems as drives of that prefix for its own runs and removes them afterwards."""
import contextlib
import os
import pathlib
import string
import subprocess
import unittest

import jvt_e2e as e2e

SFX_E_EXTRACT = 0x20001004
USER_EXIT = 1602
INSTALLER_EXIT = 3010
RUN_TIMEOUT_S = 300
WINDOW_TIMEOUT_S = 120
SCREENSHOTS = pathlib.Path(os.environ.get("JVT_TEST_TMP", "/tmp")) / "screenshots"
PICKER_TITLE = " - Choose destination location"
MIB = 1024 * 1024
BIG_FILE_SIZE = 20 * MIB


def link_point(png, window):
    """The centre of the link text in the window, found by its colour: the only blue text of a
    success box (the information icon is a darker, greyer blue)."""
    x, y, width, height = e2e.window_geometry(window)
    pixels = e2e.Pixels(png)
    points = [(px, py) for px in range(x, x + width) for py in range(y, y + height)
              if _is_link_blue(pixels.pixel(px, py))]
    if not points:
        raise AssertionError("no link drawn in %s" % png)
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return (min(xs) + max(xs)) // 2, (min(ys) + max(ys)) // 2


def _is_link_blue(colour):
    red, green, blue = colour
    return blue >= 200 and red < 150 and green < 150 and abs(red - green) < 40


def window_info(title):
    """What tests/tools/window_info reports of the top-level window with this title, as a list
    of (key, value) lines."""
    with e2e.TempDir() as temp:
        out = temp / "info.txt"
        with open(out, "wb") as f:
            subprocess.run([os.environ["JVT_WINE"], os.environ["JVT_WINDOW_INFO"], title], stdin=subprocess.DEVNULL,
                           stdout=f, stderr=subprocess.DEVNULL, timeout=RUN_TIMEOUT_S)
        lines = out.read_text(encoding="utf-8", errors="replace").splitlines()
    return [tuple(line.split("=", 1)) for line in lines if "=" in line]


def window_gone(title):
    def gone():
        try:
            e2e.find_window(title, timeout=0)
        except TimeoutError:
            return True
        return False
    return gone


class QuestionsTestCase(unittest.TestCase):
    def setUp(self):
        # A drive mapped later goes before its file system, which goes before this folder.
        self.dir = e2e.temp_dir_of(self)
        self.temp = self.dir / "temp"
        self.temp.mkdir()
        self.report = self.dir / "report.txt"
        SCREENSHOTS.mkdir(parents=True, exist_ok=True)
        display = e2e.Xvfb()
        display.__enter__()
        self.addCleanup(display.__exit__, None, None, None)

    def env(self, **extra):
        env = {"LANG": "en_US.UTF-8", "LC_ALL": "en_US.UTF-8", "JVT_RUNEXIT_TEMP": e2e.windows_path(self.temp),
               "JVT_STUB_REPORT": e2e.windows_path(self.report)}
        env.update(extra)
        return env

    def package(self, source, config, switches=(), name="pkg.exe"):
        archive = e2e.make_archive(source, self.dir / (name + ".7z"), switches)
        return e2e.make_package(self.dir / name, config, archive)

    def shot(self, name, window):
        return e2e.screenshot_painted(SCREENSHOTS / name, window)

    def new_window(self, title, seen=(), timeout=WINDOW_TIMEOUT_S):
        """The first window titled exactly so that is not one of those seen before."""
        return e2e.wait_for(lambda: next((w for w in self.windows(title) if w not in seen), None),
                            "a new window titled %r" % title, timeout)

    @staticmethod
    def windows(title):
        """The visible windows titled exactly so (a box and the picker share the product name)."""
        found = []
        with contextlib.suppress(TimeoutError):
            for window in e2e.find_window(title, timeout=0):
                with contextlib.suppress(e2e.HarnessError):  # it may close meanwhile
                    if e2e.window_title(window) == title:
                        found.append(window)
        return found


class OverwriteAndSuccessTest(QuestionsTestCase):
    """An extract-only run into a folder that already holds one of the archive's files."""

    def setUp(self):
        super().setUp()
        self.source = self.dir / "source"
        (self.source / "sub").mkdir(parents=True)
        (self.source / "a.txt").write_text("from the archive\n")
        (self.source / "sub" / "b.txt").write_text("below a folder\n")
        self.out = self.dir / "out"
        self.out.mkdir()
        (self.out / "a.txt").write_text("the user's own\n")
        (self.out / "mine.txt").write_text("not in the archive\n")
        self.package_path = self.package(self.source, "[main]\nProductName=Overwrite test\n")

    def test_enter_cancels_the_overwrite(self):
        with e2e.start_windows(self.package_path, ["-x", e2e.windows_path(self.out)], env=self.env()) as run:
            question = self.new_window("Overwrite test")
            self.shot("overwrite-question.png", question)
            e2e.key(question, "Return")  # Cancel is the default button
            code = run.wait(RUN_TIMEOUT_S)
        self.assertEqual(USER_EXIT, code, run.result)
        self.assertEqual("the user's own\n", (self.out / "a.txt").read_text())

    def test_overwrite_all_then_the_link_opens_explorer_with_the_items_selected(self):
        with e2e.start_windows(self.package_path, ["-x", e2e.windows_path(self.out)], env=self.env()) as run:
            question = self.new_window("Overwrite test")
            e2e.key(question, "shift+Tab", "Return")  # from Cancel to "Overwrite all"
            success = self.new_window("Overwrite test", seen=[question])
            e2e.wait_for(lambda: (self.out / "a.txt").read_text() == "from the archive\n", "a.txt overwritten")
            png = self.shot("extract-success.png", success)
            # Other tests' windows may share the screen: the box goes on top before the click.
            subprocess.run(["xdotool", "windowraise", str(success)], check=False)
            e2e.click_at(*link_point(png, success))
            explorer = e2e.find_window("out", timeout=WINDOW_TIMEOUT_S)[0]
            self.shot("extract-success-explorer.png", explorer)
            info = dict(line for line in window_info("out") if line[0] in ("items", "selected"))
            # a.txt and sub of the archive, not the user's mine.txt nor sub\b.txt.
            self.assertEqual({"items": "3", "selected": "2"}, info)
            e2e.close_window(explorer)
            e2e.wait_for(window_gone("out"), "Explorer closed")
            self.assertTrue(run.running(), "the link does not close the box")
            e2e.key(success, "Return")
            code = run.wait(RUN_TIMEOUT_S)
        self.assertEqual(0, code, run.result)
        self.assertEqual("below a folder\n", (self.out / "sub" / "b.txt").read_text())
        self.assertEqual("not in the archive\n", (self.out / "mine.txt").read_text())


class TargetFolderChoiceTest(QuestionsTestCase):
    """ExtractOnly=1: the user confirms or changes the configured folder before extracting."""

    def setUp(self):
        super().setUp()
        self.source = self.dir / "source"
        self.source.mkdir()
        (self.source / "a.txt").write_text("payload\n")
        self.default = self.dir / "default"
        (self.default / "chosen").mkdir(parents=True)
        config = "[main]\nProductName=Choice test\nExtractOnly=1\nDefaultExtractDir=%s\n" % (
            e2e.windows_path(self.default))
        self.package_path = self.package(self.source, config)

    def test_cancelled_choice_ends_with_zero_and_extracts_nothing(self):
        with e2e.start_windows(self.package_path, [], env=self.env()) as run:
            picker = e2e.find_window("Choice test" + PICKER_TITLE, timeout=WINDOW_TIMEOUT_S)[0]
            self.shot("target-folder-picker.png", picker)
            e2e.key(picker, "Escape")
            code = run.wait(RUN_TIMEOUT_S)
        self.assertEqual(0, code, run.result)
        self.assertEqual(["chosen"], os.listdir(self.default))
        self.assertEqual([], os.listdir(self.default / "chosen"))

    def test_chosen_folder_is_used_as_it_is(self):
        with e2e.start_windows(self.package_path, [], env=self.env()) as run:
            picker = e2e.find_window("Choice test" + PICKER_TITLE, timeout=WINDOW_TIMEOUT_S)[0]
            # The picker opens in the configured folder: its sub-folder is there by name.
            e2e.type_text(picker, "chosen")
            e2e.key(picker, "Return")
            success = self.new_window("Choice test", seen=[picker])
            e2e.key(success, "Return")
            code = run.wait(RUN_TIMEOUT_S)
        self.assertEqual(0, code, run.result)
        self.assertEqual(["a.txt"], os.listdir(self.default / "chosen"), "no random folder in extract-only mode")


class DiskFullQuestionTest(QuestionsTestCase):
    """The temporary folder on a drive of 8 MiB, an archive of 21 MiB, and a second drive that has
    the most free space of all (so the picker opens at its root)."""

    def setUp(self):
        super().setUp()
        self.small_drive, self.small = self.map_drive("small", "8m")
        self.big_drive, self.big = self.map_drive("big", "64T")
        (self.big / "chosen").mkdir()
        source = self.dir / "source"
        source.mkdir()
        (source / "setup.exe").write_bytes(pathlib.Path(e2e.stub_path()).read_bytes())
        (source / "big.bin").write_bytes(os.urandom(BIG_FILE_SIZE))
        # The question names the size of the whole archive, as the launcher words sizes.
        self.needed = "(%.1f MB)" % ((BIG_FILE_SIZE + os.path.getsize(e2e.stub_path())) / MIB)
        # The installer is told its folder: after the move it must be the new one.
        config = "[main]\nProductName=Disk test\nSetupParams=[ExtractDir]\n"
        self.package_path = self.package(source, config, ["-m0=Copy"])

    def map_drive(self, name, size):
        """A tmpfs of this size mounted in the test's folder and mapped as a free drive letter of
        the shared prefix; both go when the test ends. Skips the test where mounting is refused."""
        folder = self.dir / name
        folder.mkdir()
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=" + size, "tmpfs", str(folder)],
                                 capture_output=True)
        if mounted.returncode != 0:
            self.skipTest("cannot mount a file system here: %s" % mounted.stderr.decode().strip())
        self.addCleanup(subprocess.run, ["umount", "-l", str(folder)], capture_output=True)
        dosdevices = pathlib.Path(os.environ["JVT_WINEPREFIX"]) / "dosdevices"
        for letter in "tuvwxyklmnopqrs":
            link = dosdevices / (letter + ":")
            try:
                link.symlink_to(folder)
            except FileExistsError:
                continue
            self.addCleanup(link.unlink)
            return letter.upper() + ":", folder
        self.skipTest("no free drive letter in the prefix")

    def env(self, **extra):
        return super().env(JVT_RUNEXIT_TEMP=self.small_drive + "\\", JVT_STUB_EXIT_CODE=str(INSTALLER_EXIT), **extra)

    def ask(self):
        """The disk-full question, once it names the needed size."""
        question = self.new_window("Disk test")
        e2e.wait_for(lambda: self.needed in "".join(v for k, v in window_info("Disk test") if k == "text"),
                     "the question names the needed size")
        return question

    def test_another_drive_takes_the_installation_to_its_exit_code(self):
        with e2e.start_windows(self.package_path, [], env=self.env()) as run:
            question = self.ask()
            self.shot("disk-full-question.png", question)
            e2e.key(question, "Return")
            picker = e2e.find_window("Disk test" + PICKER_TITLE, timeout=WINDOW_TIMEOUT_S)[0]
            self.shot("disk-full-picker.png", picker)
            # The picker opens at the root of the drive with the most free space.
            e2e.type_text(picker, "chosen")
            e2e.key(picker, "Return")
            code = run.wait(RUN_TIMEOUT_S)
        self.assertEqual(INSTALLER_EXIT, code, run.result)
        report = e2e.report_values(e2e.read_stub_report(self.report))
        folder = report["cwd"]
        self.assertRegex(folder, r"^%s\\chosen\\zbl[a-z0-9]{8}\\?$" % self.big_drive)
        self.assertEqual(folder.rstrip("\\") + "\\", report["arg1"], "[ExtractDir] names the new folder")
        self.assertEqual([], os.listdir(self.small), "the full drive is left clean")
        self.assertEqual([], os.listdir(self.big / "chosen"), "the new folder is removed after the installer")

    def test_declined_question_says_why_and_fails(self):
        with e2e.start_windows(self.package_path, [], env=self.env()) as run:
            question = self.ask()
            e2e.key(question, "Return")
            picker = e2e.find_window("Disk test" + PICKER_TITLE, timeout=WINDOW_TIMEOUT_S)[0]
            e2e.key(picker, "Escape")
            error = self.new_window("Disk test", seen=[question])
            text = e2e.wait_for(lambda: next((v for k, v in window_info("Disk test")
                                              if k == "text" and "(0x80070070)" in v), None), "the error box says why")
            self.assertTrue(text.startswith("The installation files could not be extracted."), text)
            self.shot("disk-full-declined-error.png", error)
            e2e.key(error, "Return")
            code = run.wait(RUN_TIMEOUT_S)
        self.assertEqual(SFX_E_EXTRACT, code, run.result)
        self.assertEqual([], os.listdir(self.small))
        self.assertFalse(self.report.exists())


if __name__ == "__main__":
    unittest.main(verbosity=2)
