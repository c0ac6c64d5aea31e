"""Checks of the end-to-end harness with the stub installer: full exit codes, arguments and
command lines as the program sees them, the environment, timeouts."""
import os
import shutil
import unittest

import jvt_e2e as e2e

LONG_SLEEP_MS = "60000"
SHORT_TIMEOUT_S = 5


class QuoteWindowsArgTest(unittest.TestCase):
    def test_quotes_only_what_argv_parsing_needs(self):
        cases = [
            ("plain", "plain"),
            ("", '""'),
            ("a b", '"a b"'),
            ("tab\there", '"tab\there"'),
            ('q"x', 'q\\"x'),
            ("trail\\", "trail\\"),
            ("x y\\", '"x y\\\\"'),
            ('a\\\\"b', 'a\\\\\\\\\\"b'),
            ('say "hi" now', '"say \\"hi\\" now"'),
        ]
        for arg, expected in cases:
            with self.subTest(arg=arg):
                self.assertEqual(e2e.quote_windows_arg(arg), expected)


class StubRunTest(unittest.TestCase):
    def setUp(self):
        self.tmp = e2e.TempDir()
        self.dir = self.tmp.__enter__()
        self.addCleanup(self.tmp.__exit__, None, None, None)
        # A copy of its own, so that a stub_exit_code.txt beside it concerns this test only.
        self.stub = self.dir / "setup dir" / "stub_setup.exe"
        self.stub.parent.mkdir()
        shutil.copy(e2e.stub_path(), self.stub)
        self.report = self.dir / "report.txt"

    def run_stub(self, args, env=None, **kwargs):
        full_env = {"JVT_STUB_REPORT": e2e.windows_path(self.report), **(env or {})}
        return e2e.run_windows(self.stub, args, env=full_env, **kwargs)

    def test_program_sees_exact_arguments_and_predicted_command_line(self):
        args = ["--exit-code=3010", "a b", 'q"x', "", "x y\\", "Grüße 安装", "/v\"/qn REBOOT=R\""]
        result = self.run_stub(args, env={"JVT_PROBE": "wert ö"})
        self.assertEqual(result.code, 3010)

        report = e2e.read_stub_report(self.report)
        self.assertIsNotNone(report, "no complete report")
        values = dict(report)
        self.assertEqual([values["arg%d" % i] for i in range(1, int(values["argc"]))], args)
        self.assertEqual(values["cmdline"], e2e.windows_command_line([e2e.windows_path(self.stub), *args]))
        self.assertEqual(values["exe"], e2e.windows_path(self.stub))
        self.assertEqual(values["env:JVT_PROBE"], "wert ö")
        self.assertIn(("file", "stub_setup.exe"), report)

    def test_full_exit_code_from_each_source(self):
        cases = [
            ("argument wins", ["--exit-code=1641"], "7", "9", 1641),
            ("file next", [], "1602\n", "9", 1602),
            ("malformed variable ignored", [], None, "0x20001004", 0),
            ("variable", [], None, "536875012", 0x20001004),
            ("negative wraps", ["--exit-code=-1"], None, None, 0xFFFFFFFF),
            ("default", [], None, None, 0),
        ]
        code_file = self.stub.parent / "stub_exit_code.txt"
        for label, args, file_text, variable, expected in cases:
            with self.subTest(label):
                if file_text is None:
                    code_file.unlink(missing_ok=True)
                else:
                    code_file.write_text(file_text)
                env = {"JVT_STUB_EXIT_CODE": variable} if variable is not None else {}
                self.assertEqual(self.run_stub(args, env=env).code, expected)

    def test_timeout_ends_the_program_and_raises(self):
        with self.assertRaises(TimeoutError):
            self.run_stub([], env={"JVT_STUB_SLEEP_MS": LONG_SLEEP_MS}, timeout=SHORT_TIMEOUT_S)
        # The report was written before the sleep: the program did run.
        self.assertIsNotNone(e2e.read_stub_report(self.report))

    def test_started_program_can_be_waited_for(self):
        with e2e.start_windows(self.stub, ["--exit-code=42"],
                               env={"JVT_STUB_REPORT": e2e.windows_path(self.report)}) as process:
            self.assertEqual(process.wait(), 42)

    def test_waits_for_a_window_end_with_the_run(self):
        # Each wait would last two minutes if it did not look at the run: a timeout here is a fault.
        waits = {
            "new window": lambda run: run.new_window("never shown"),
            "window ready for input": lambda run: run.ready_for_input("never shown"),
        }
        for name, wait in waits.items():
            with self.subTest(name), e2e.Xvfb(own_display=True), \
                    e2e.start_windows(self.stub, ["--exit-code=7"], own_desktop=True) as run:
                with self.assertRaisesRegex(e2e.HarnessError, r"the run ended \(exit code 0x7\) while waiting"):
                    wait(run)


class ToolErrorTest(unittest.TestCase):
    def test_archiver_failure_carries_its_output(self):
        with e2e.TempDir() as folder:
            (folder / "a.txt").write_text("a")
            with self.assertRaises(e2e.HarnessError) as raised:
                e2e.make_archive(folder, folder / "out.7z", ["-mx=not-a-level"])
            self.assertIn("7zz", str(raised.exception))


if __name__ == "__main__":
    unittest.main()
