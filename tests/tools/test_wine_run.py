"""Checks of the wrapper that runs every Windows program of the tree (wine-run.sh), with a
test program whose last test never ends: its output reaches a reader of a pipe while it
runs, so that an entry CTest kills at its timeout still shows what it printed; the exit code,
standard error and a TERM pass through; preparing the prefix leaves the server of a prefix
that a running program uses; one program holds the prefix's desktop until the prefix is
released. They run in a prefix of their own (JVT_WINE_RUN_PREFIX), whose server they end.
Environment: JVT_WINE (the wrapper), JVT_WINEPREFIX and JVT_WINE_HOME (the tree's prefix, which
that one copies), JVT_HANG_PROBE (that test program), JVT_RUNEXIT, JVT_DESKTOP_HOLDER,
PYTHONPATH to tests/e2e, DISPLAY."""
import contextlib
import os
import pathlib
import select
import signal
import subprocess
import time
import unittest

import jvt_e2e as e2e

# Bounds only a failure: a busy machine may take long to start a Windows program.
OUTPUT_TIMEOUT_S = 120
END_TIMEOUT_S = 60
READ_SIZE = 4096
PROBE_FILE_NAME = b"hang_watchdog_probe.exe"
HANGING_TEST = "HangWatchdogProbe.HangsAfterManyShortTests"
HANGING_TEST_STARTED = b"[ RUN      ] " + HANGING_TEST.encode()
RUNEXIT_NOT_STARTED = 255
RUNEXIT_USAGE = b"usage: runexit"
EXIT_ON_TERM = 143
PREFIX_NAME = "wine-run"
HOLDER_ARGUMENT = b"--hold-desktop"


def holders(prefix):
    """The process ids of the programs that hold the prefix's desktop (runexit --hold-desktop)."""
    found = []
    with os.scandir("/proc") as entries:
        for entry in entries:
            with contextlib.suppress(OSError):
                if not entry.name.isdigit():
                    continue
                arguments = pathlib.Path("/proc", entry.name, "cmdline").read_bytes().split(b"\0")
                environment = pathlib.Path("/proc", entry.name, "environ").read_bytes().split(b"\0")
                if HOLDER_ARGUMENT in arguments and ("WINEPREFIX=" + prefix).encode() in environment \
                        and arguments[0].endswith(b"runexit.exe"):
                    found.append(int(entry.name))
    return found


def probe_runs(session):
    """Whether the probe's Windows process runs in the session (a wrapper run of its own):
    Wine gives it the program's path as its first argument."""
    with os.scandir("/proc") as entries:
        for entry in entries:
            with contextlib.suppress(OSError):
                if entry.name.isdigit() and os.getsid(int(entry.name)) == session:
                    program = pathlib.Path("/proc", entry.name, "cmdline").read_bytes().split(b"\0")[0]
                    if program.endswith(PROBE_FILE_NAME):
                        return True
    return False


def setUpModule():
    global PREFIX
    PREFIX = e2e.private_prefix(PREFIX_NAME)


def tearDownModule():
    e2e.remove_private_prefix(PREFIX_NAME)


class WineRunTest(unittest.TestCase):
    def setUp(self):
        self.wrapper = os.environ["JVT_WINE"]
        self.env = dict(os.environ, JVT_WINE_RUN_PREFIX=PREFIX)

    def wrapper_run(self, *args, env=None):
        return subprocess.run([self.wrapper, *args], env=env or self.env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=END_TIMEOUT_S)

    def start_hanging_program(self):
        """The wrapper running the probe's never-ending test, its output (both streams) in a
        pipe, in a session of its own; ended with everything it started when the test ends."""
        # The watchdog must not end it first.
        env = dict(self.env, JVT_TEST_HANG_LIMIT_S="3600")
        process = subprocess.Popen([self.wrapper, os.environ["JVT_HANG_PROBE"], "--gtest_filter=" + HANGING_TEST],
                                   env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT, start_new_session=True)
        self.addCleanup(self.end_session, process)
        self.addCleanup(process.stdout.close)
        return process

    def wait_until_probe_runs(self, process):
        e2e.wait_for(lambda: probe_runs(process.pid), "the probe's Windows process", OUTPUT_TIMEOUT_S)

    @staticmethod
    def end_session(process):
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        process.wait()

    def read_until(self, pipe, wanted, what):
        """What the pipe gave up to and including `wanted` (at end of file when wanted is b"")."""
        seen = b""
        deadline = time.monotonic() + OUTPUT_TIMEOUT_S
        while not (wanted and wanted in seen):
            remaining = deadline - time.monotonic()
            if remaining <= 0 or not select.select([pipe], [], [], remaining)[0]:
                self.fail("%s: not within %d s; the pipe gave %r" % (what, OUTPUT_TIMEOUT_S, seen))
            chunk = os.read(pipe.fileno(), READ_SIZE)
            if not chunk:
                if wanted:
                    self.fail("%s: the pipe ended first; it gave %r" % (what, seen))
                return seen
            seen += chunk
        return seen

    def test_output_reaches_the_pipe_while_the_program_runs_and_the_pipe_ends_with_a_kill(self):
        process = self.start_hanging_program()
        self.read_until(process.stdout, HANGING_TEST_STARTED, "the line the program printed before it hung")
        self.assertIsNone(process.poll(), "the program ended by itself")

        # As CTest ends an entry at its timeout: everything it started, without a chance to
        # clean up. Nothing else (no Wine process) may hold the pipe after that.
        os.killpg(process.pid, signal.SIGKILL)
        self.read_until(process.stdout, b"", "the end of the pipe after the kill")

    def test_term_ends_the_program_and_what_reads_its_output(self):
        process = self.start_hanging_program()
        self.wait_until_probe_runs(process)

        process.send_signal(signal.SIGTERM)  # to the wrapper alone
        self.read_until(process.stdout, b"", "the end of the pipe after TERM")
        self.assertEqual(EXIT_ON_TERM, process.wait(END_TIMEOUT_S))
        e2e.wait_for(lambda: not probe_runs(process.pid), "the end of the program after TERM", END_TIMEOUT_S)

    def test_exit_code_and_standard_error_pass_through_a_pipe(self):
        result = self.wrapper_run(os.environ["JVT_RUNEXIT"])
        self.assertEqual(RUNEXIT_NOT_STARTED, result.returncode)
        self.assertIn(RUNEXIT_USAGE, result.stderr)
        self.assertNotIn(RUNEXIT_USAGE, result.stdout)

    def test_without_a_display_nothing_runs_and_the_wrapper_says_why(self):
        env = {name: value for name, value in self.env.items() if name != "DISPLAY"}
        result = self.wrapper_run(os.environ["JVT_RUNEXIT"], env=env)
        self.assertEqual(1, result.returncode, result.stderr)
        self.assertIn(b"no X display", result.stderr)
        self.assertNotIn(RUNEXIT_USAGE, result.stderr, "the program ran")

    def test_preparing_the_prefix_leaves_the_server_of_a_running_program(self):
        process = self.start_hanging_program()
        self.wait_until_probe_runs(process)
        server = e2e.prefix_server(PREFIX)
        self.assertIsNotNone(server, "the program runs, so its prefix's server does")

        for step in ("--prepare-prefix", "--release-prefix"):
            with self.subTest(step):
                done = self.wrapper_run(step)
                self.assertEqual(server, e2e.prefix_server(PREFIX), "the server was ended")
                self.assertIsNone(process.poll(), "the program was ended")
                self.assertEqual(0, done.returncode, done.stderr)
                self.assertIn(b"in use", done.stdout)

    def test_one_program_holds_the_desktop_until_the_prefix_is_released(self):
        self.wrapper_run("--release-prefix")
        self.assertEqual([], holders(PREFIX), "a holder outlived the release")
        for run in range(2):
            result = self.wrapper_run(os.environ["JVT_RUNEXIT"])
            self.assertEqual(RUNEXIT_NOT_STARTED, result.returncode, result.stderr)
            if run == 0:
                first = holders(PREFIX)
                self.assertEqual(1, len(first), "one holder after the first run")
            self.assertEqual(first, holders(PREFIX), "the second run started another holder")

        released = self.wrapper_run("--release-prefix")
        self.assertEqual(0, released.returncode, released.stderr)
        self.assertIsNone(e2e.prefix_server(PREFIX), "the prefix's server outlived its release")
        self.assertEqual([], holders(PREFIX), "the holder outlived the release")


if __name__ == "__main__":
    unittest.main(verbosity=2)
