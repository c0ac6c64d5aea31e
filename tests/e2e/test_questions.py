"""The questions and reports of a run on a real screen, answered with real input: the overwrite
question of an extract-only run, the extract-only success box whose link opens Explorer with the
extracted items selected, the target-folder choice of a package that asks for it, the
disk-full question that moves an installation to another drive, and the password question in
front of the progress window.

The runs use a private prefix and display: no other test's window takes their keys, and the
shell's COM servers that the success link calls live on this test's display (one of another
test's display that has gone fails the call). Every process of the prefix ends with the test.
The disk-full test maps two file systems of its own as drives of that prefix and removes them
afterwards. Every key and click is given once, when its window is in front, and then the test
waits for what it should change."""
import contextlib
import os
import pathlib
import unittest

import jvt_e2e as e2e

SFX_E_EXTRACT = 0x20001004
USER_EXIT = 1602
INSTALLER_EXIT = 3010
RUN_TIMEOUT_S = 300
SCREENSHOTS = pathlib.Path(os.environ.get("JVT_TEST_TMP", "/tmp")) / "screenshots"
PICKER_TITLE = " - Choose destination location"
MIB = 1024 * 1024
BIG_FILE_SIZE = 20 * MIB
PASSWORD = "Secret1"
PASSWORD_TITLE = e2e.PASSWORD_DIALOG_TITLE
# The dialog's controls are drawn as soon as it shows: this bounds only a failure.
PAINT_TIMEOUT_S = 30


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


class QuestionsTestCase(unittest.TestCase):
    def setUp(self):
        # A drive mapped later goes before its file system, which goes before this folder.
        self.dir = e2e.temp_dir_of(self)
        self.temp = self.dir / "temp"
        self.temp.mkdir()
        self.report = self.dir / "report.txt"
        SCREENSHOTS.mkdir(parents=True, exist_ok=True)
        self.prefix = e2e.private_prefix("questions")
        display = e2e.Xvfb(own_display=True)
        display.__enter__()
        self.addCleanup(display.__exit__, None, None, None)
        # Cleanups run last first: the prefix's processes end before the display does.
        self.addCleanup(e2e.end_prefix_processes, self.prefix)

    def env(self, **extra):
        env = {"LANG": "en_US.UTF-8", "LC_ALL": "en_US.UTF-8", "JVT_RUNEXIT_TEMP": e2e.windows_path(self.temp),
               "JVT_STUB_REPORT": e2e.windows_path(self.report)}
        env.update(extra)
        return env

    def start(self, args=()):
        return e2e.start_windows(self.package_path, list(args), env=self.env(), prefix=self.prefix)

    @staticmethod
    def box_texts(run, title):
        return e2e.texts_of(run.window_info(title))

    def package(self, source, config, switches=(), name="pkg.exe"):
        archive = e2e.make_archive(source, self.dir / (name + ".7z"), switches)
        return e2e.make_package(self.dir / name, config, archive)

    def assert_becomes(self, expected, look, what, timeout=e2e.WINDOW_TIMEOUT_S):
        """Looks until look() gives expected; fails the test (a wrong state, not a harness error)
        with what it gave last when it does not within timeout."""
        last = []

        def matches():
            last[:] = [look()]
            return last[0] == expected

        with contextlib.suppress(TimeoutError):
            e2e.wait_for(matches, what, timeout)
        self.assertEqual(expected, last[0], "%s, as last seen within %s s" % (what, timeout))

    @staticmethod
    def shot(name, window):
        return e2e.screenshot_painted(SCREENSHOTS / name, window)

    @staticmethod
    def close(run, window, title, *keys):
        """Presses the keys once in the window (titled exactly so) and waits until it has gone."""
        run.press(window, title, *keys)
        e2e.wait_for(lambda: window not in e2e.windows_titled(title), "%s gone after %s" % (title, "+".join(keys)))

    @staticmethod
    def type_name(run, title, name):
        """Types the name once into the focused name field of the picker titled so, which must
        then hold it; the field may hold a name already, which the keys clear first."""
        typed = run.ready_for_input(title).get("focus") or ""
        if typed:
            run.press_titled(title, "End", *["BackSpace"] * len(typed), focus=typed)
            e2e.wait_for(lambda: dict(run.window_info(title)).get("focus") == "", "the name field cleared")
        run.type_into(title, name)


class OverwriteAndSuccessTest(QuestionsTestCase):
    """An extract-only run into a folder that already holds one of the archive's files."""

    TITLE = "Overwrite question test"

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
        # Already there, empty: an Explorer window opened before the extraction lists it
        # (Wine's does not list what comes later), and extracting into it asks nothing.
        (self.out / "sub").mkdir()
        self.package_path = self.package(self.source, "[main]\nProductName=%s\n" % self.TITLE)

    def test_enter_cancels_the_overwrite(self):
        with self.start(["-x", e2e.windows_path(self.out)]) as run:
            question = run.new_window(self.TITLE)
            self.shot("overwrite-question.png", question)
            self.assertEqual("Cancel", run.ready_for_input(self.TITLE).get("focus"), "Cancel is the default button")
            self.close(run, question, self.TITLE, "Return")
            code = run.wait(RUN_TIMEOUT_S)
        self.assertEqual(USER_EXIT, code, run.result)
        self.assertEqual("the user's own\n", (self.out / "a.txt").read_text())

    def overwrite_all_and_click_the_link(self, run):
        """Answers the overwrite question with "Overwrite all" and clicks the link of the success
        box once; returns the box."""
        question = run.new_window(self.TITLE)
        texts = e2e.wait_for(lambda: [t for t in self.box_texts(run, self.TITLE) if '"a.txt"' in t], "question text")
        # The system's text, then the file's name without its folder, then the question.
        self.assertEqual(['"a.txt"', "Overwrite all existing files?"],
                         [line for line in texts[0].split("|") if line.strip()][1:])
        run.press(question, self.TITLE, "shift+Tab", focus="Cancel")
        e2e.wait_for(lambda: dict(run.window_info(self.TITLE)).get("focus") == "Overwrite all", "focus on Overwrite all")
        self.close(run, question, self.TITLE, "Return")
        success = run.new_window(self.TITLE, seen=[question])
        self.assertEqual("from the archive\n", (self.out / "a.txt").read_text())
        point = link_point(self.shot("extract-success.png", success), success)
        run.ready_for_input(self.TITLE)
        e2e.click_at(*point)
        return success

    def wait_for_explorer_list(self, run, items, selected=None):
        """Waits until Explorer's window of the folder lists that many items, and that many of
        them selected unless selected is None; fails with the list as last seen."""
        expected = {"items": str(items)} if selected is None else {"items": str(items), "selected": str(selected)}
        self.assert_becomes(expected, lambda: {key: value for key, value in run.window_info("out") if key in expected},
                            "Explorer's list of the folder")

    def finish(self, run, success):
        self.assertTrue(run.running(), "the link does not close the box")
        self.close(run, success, self.TITLE, "Return")
        self.assertEqual(0, run.wait(RUN_TIMEOUT_S), run.result)
        self.assertEqual("below a folder\n", (self.out / "sub" / "b.txt").read_text())
        self.assertEqual("not in the archive\n", (self.out / "mine.txt").read_text())

    def test_overwrite_all_then_the_link_opens_explorer_on_the_folder(self):
        with self.start(["-x", e2e.windows_path(self.out)]) as run:
            success = self.overwrite_all_and_click_the_link(run)
            # One click, one request: a slow Explorer is waited for, never asked again. Wine's
            # Explorer selects the items in a window it opens only if that window shows the
            # folder within a second of starting, which a busy machine does not promise; the
            # selection has its test below, with the folder's window open before the click.
            explorer = run.new_window("out")
            self.wait_for_explorer_list(run, 3)
            self.shot("extract-success-explorer.png", explorer)
            self.assertEqual([explorer], e2e.windows_titled("out"), "one Explorer window for one click")
            self.close(run, explorer, "out", "alt+F4")
            self.finish(run, success)

    def test_the_link_selects_the_extracted_items_in_the_folders_explorer_window(self):
        with e2e.start_windows(e2e.EXPLORER, [e2e.windows_path(self.out)], env=self.env(),
                               prefix=self.prefix) as explorer_run:
            explorer = explorer_run.new_window("out")
            self.wait_for_explorer_list(explorer_run, 3, selected=0)
            with self.start(["-x", e2e.windows_path(self.out)]) as run:
                success = self.overwrite_all_and_click_the_link(run)
                # a.txt and sub of the archive, not the user's mine.txt nor sub\b.txt. Explorer
                # fills its list first and selects afterwards: the state is waited for.
                self.wait_for_explorer_list(run, 3, selected=2)
                self.shot("extract-success-explorer-selected.png", explorer)
                self.assertEqual([explorer], e2e.windows_titled("out"), "the folder's window is used, no new one")
                self.close(run, explorer, "out", "alt+F4")
                self.finish(run, success)
            self.assertEqual(0, explorer_run.wait(RUN_TIMEOUT_S), explorer_run.result)


class TargetFolderChoiceTest(QuestionsTestCase):
    """ExtractOnly=1: the user confirms or changes the configured folder before extracting."""

    TITLE = "Folder choice test"

    def setUp(self):
        super().setUp()
        self.source = self.dir / "source"
        self.source.mkdir()
        (self.source / "a.txt").write_text("payload\n")
        self.default = self.dir / "default"
        (self.default / "chosen").mkdir(parents=True)
        config = "[main]\nProductName=%s\nExtractOnly=1\nDefaultExtractDir=%s\n" % (
            self.TITLE, e2e.windows_path(self.default))
        self.package_path = self.package(self.source, config)

    def test_cancelled_choice_ends_with_zero_and_extracts_nothing(self):
        with self.start() as run:
            picker = run.new_window(self.TITLE + PICKER_TITLE)
            self.shot("target-folder-picker.png", picker)
            self.close(run, picker, self.TITLE + PICKER_TITLE, "Escape")
            code = run.wait(RUN_TIMEOUT_S)
        self.assertEqual(0, code, run.result)
        self.assertEqual(["chosen"], os.listdir(self.default))
        self.assertEqual([], os.listdir(self.default / "chosen"))

    def test_chosen_folder_is_used_as_it_is(self):
        with self.start() as run:
            picker = run.new_window(self.TITLE + PICKER_TITLE)
            # The picker opens in the configured folder: its sub-folder is there by name.
            self.type_name(run, self.TITLE + PICKER_TITLE, "chosen")
            self.close(run, picker, self.TITLE + PICKER_TITLE, "Return")
            self.close(run, run.new_window(self.TITLE), self.TITLE, "Return")
            code = run.wait(RUN_TIMEOUT_S)
        self.assertEqual(0, code, run.result)
        self.assertEqual(["a.txt"], os.listdir(self.default / "chosen"), "no random folder in extract-only mode")


class DiskFullQuestionTest(QuestionsTestCase):
    """The temporary folder on a drive of 8 MiB, an archive of 21 MiB, and a second drive that
    has the most free space of all (so the picker opens at its root)."""

    TITLE = "Disk-full question test"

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
        config = "[main]\nProductName=%s\nSetupParams=[ExtractDir]\n" % self.TITLE
        self.package_path = self.package(source, config, ["-m0=Copy"])

    def map_drive(self, name, size):
        """A tmpfs of this size mounted in the test's folder and mapped as a free drive letter of
        the test's prefix; both go when the test ends (see e2e.mount_tmpfs where mounting is refused)."""
        folder = self.dir / name
        folder.mkdir()
        e2e.mount_tmpfs(self, folder, size)
        dosdevices = pathlib.Path(self.prefix) / "dosdevices"
        for letter in "tuvwxyklmnopqrs":
            link = dosdevices / (letter + ":")
            try:
                link.symlink_to(folder)
            except FileExistsError:
                continue
            self.addCleanup(link.unlink)
            return letter.upper() + ":", folder
        e2e.skip_or_fail(self, "no free drive letter in the prefix")

    def env(self, **extra):
        return super().env(JVT_RUNEXIT_TEMP=self.small_drive + "\\", JVT_STUB_EXIT_CODE=str(INSTALLER_EXIT), **extra)

    def confirm_question(self, run, shot_name=None):
        """Confirms the disk-full question once it names the needed size; returns the picker."""
        question = run.new_window(self.TITLE)
        e2e.wait_for(lambda: any(self.needed in text for text in self.box_texts(run, self.TITLE)), "the needed size")
        if shot_name:
            self.shot(shot_name, question)
        self.close(run, question, self.TITLE, "Return")
        return run.new_window(self.TITLE + PICKER_TITLE)

    def test_another_drive_takes_the_installation_to_its_exit_code(self):
        with self.start() as run:
            picker = self.confirm_question(run, "disk-full-question.png")
            self.shot("disk-full-picker.png", picker)
            # The picker opens at the root of the drive with the most free space.
            self.type_name(run, self.TITLE + PICKER_TITLE, "chosen")
            self.close(run, picker, self.TITLE + PICKER_TITLE, "Return")
            code = run.wait(RUN_TIMEOUT_S)
        self.assertEqual(INSTALLER_EXIT, code, run.result)
        report = e2e.report_values(e2e.read_stub_report(self.report))
        folder = report["cwd"].rstrip("\\") + "\\"
        self.assertRegex(folder, r"^%s\\chosen\\zbl[a-z0-9]{8}\\$" % self.big_drive)
        self.assertEqual(folder, report["arg1"], "[ExtractDir] names the new folder")
        self.assertEqual([], os.listdir(self.small), "the full drive is left clean")
        self.assertEqual([], os.listdir(self.big / "chosen"), "the new folder is removed after the installer")

    def test_declined_question_says_why_and_fails(self):
        with self.start() as run:
            picker = self.confirm_question(run)
            self.close(run, picker, self.TITLE + PICKER_TITLE, "Escape")
            error = run.new_window(self.TITLE)
            text = e2e.wait_for(lambda: next((t for t in self.box_texts(run, self.TITLE) if "(0x80070070)" in t),
                                             None), "the error box says why")
            self.assertTrue(text.startswith("The installation files could not be extracted."), text)
            self.shot("disk-full-declined-error.png", error)
            self.close(run, error, self.TITLE, "Return")
            code = run.wait(RUN_TIMEOUT_S)
        self.assertEqual(SFX_E_EXTRACT, code, run.result)
        self.assertEqual([], os.listdir(self.small))
        self.assertFalse(self.report.exists())


class PasswordQuestionTest(QuestionsTestCase):
    """An installation whose archive has a password, in the full user interface: the password
    dialog comes up in front of the progress window, which it lies wholly inside."""

    TITLE = "Password question test"

    def setUp(self):
        super().setUp()
        source = self.dir / "source"
        source.mkdir()
        (source / "setup.exe").write_bytes(pathlib.Path(e2e.stub_path()).read_bytes())
        self.package_path = self.package(source, "[main]\nProductName=%s\n" % self.TITLE, ["-p" + PASSWORD])

    def env(self, **extra):
        return super().env(JVT_STUB_EXIT_CODE=str(INSTALLER_EXIT), **extra)

    @staticmethod
    def controls(run):
        return e2e.wait_for(lambda: e2e.controls_of(run.window_info(PASSWORD_TITLE)), "the password dialog's controls")

    def test_dialog_is_drawn_and_the_right_password_runs_the_installer(self):
        with self.start() as run:
            run.new_window(PASSWORD_TITLE)
            controls = self.controls(run)
            self.assertEqual([("Static", "Enter password:"), ("Edit", ""), ("Button", "OK"), ("Button", "Cancel")],
                             [(class_name, text) for class_name, text, _ in controls])
            shot = SCREENSHOTS / "password-question.png"
            self.assert_becomes([], lambda: e2e.undrawn_controls(e2e.screenshot(shot), controls),
                                "controls not drawn in %s" % shot, PAINT_TIMEOUT_S)
            e2e.answer_password(run, PASSWORD)
            code = run.wait(RUN_TIMEOUT_S)
        self.assertEqual(INSTALLER_EXIT, code, run.result)
        self.assertIsNotNone(e2e.read_stub_report(self.report), "the installer ran")
        self.assertEqual([], os.listdir(self.temp), "the extraction folder is removed after the installer")

    def test_wrong_password_says_why_and_fails(self):
        with self.start() as run:
            e2e.answer_password(run, "wrong")
            error = run.new_window(self.TITLE)
            text = e2e.wait_for(lambda: next((t for t in self.box_texts(run, self.TITLE) if t), None),
                                "the error box's text")
            # 7-Zip cannot tell a wrong password from damaged data.
            self.assertTrue(text.startswith("The setup file is corrupted."), text)
            self.close(run, error, self.TITLE, "Return")
            code = run.wait(RUN_TIMEOUT_S)
        self.assertEqual(SFX_E_EXTRACT, code, run.result)
        self.assertFalse(self.report.exists(), "the installer did not run")
        self.assertEqual([], os.listdir(self.temp), "the extraction folder is removed")

    def test_cancel_button_ends_the_run_as_cancelled(self):
        with self.start() as run:
            dialog = run.new_window(PASSWORD_TITLE)
            left, top, right, bottom = next(rect for _, text, rect in self.controls(run) if text == "Cancel")
            run.ready_for_input(PASSWORD_TITLE)
            e2e.click_at((left + right) // 2, (top + bottom) // 2)
            e2e.wait_for(lambda: dialog not in e2e.windows_titled(PASSWORD_TITLE), "password dialog gone after Cancel")
            code = run.wait(RUN_TIMEOUT_S)
        self.assertEqual(USER_EXIT, code, run.result)
        self.assertFalse(self.report.exists(), "the installer did not run")
        self.assertEqual([], os.listdir(self.temp), "the extraction folder is removed")


def tearDownModule():
    e2e.remove_private_prefix("questions")


if __name__ == "__main__":
    unittest.main(verbosity=2)
