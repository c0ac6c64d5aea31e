"""Harness for the end-to-end tests: builds archives and packages, runs Windows programs under
Wine with their full exit codes, drives GUI runs under Xvfb.

Configuration comes from the environment that CTest sets:
  JVT_LAUNCHER, JVT_PACKSFX, JVT_STUB, JVT_RUNEXIT  programs under test and helpers
  JVT_WINE        wrapper that runs wine64 in the build tree's prefix (called like wine)
  JVT_WINEPREFIX  that prefix
  JVT_WINE_HOME   the HOME that prefix was made with
  JVT_TEST_TMP    scratch root for TempDir
  JVT_KEEP_TMP=1  keep the TempDir folders for inspection
  DISPLAY         the X display that the run's programs share (scripts/test.sh starts one)
  JVT_NO_SKIPS=1  a test fails where it would skip for something this machine lacks
                  (scripts/test.sh sets it: what CI runs must check everything)

Windows programs write their stdout and stderr into files, never pipes: Wine's helper processes
inherit those handles and may outlive the program, so a pipe would not reach end-of-file.
The prefix's wineserver is never stopped here; other tests may be using it.
"""
import contextlib
import fcntl
import itertools
import os
import pathlib
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time
import uuid

DEFAULT_TIMEOUT_S = 120
TOOL_TIMEOUT_S = 300
# Bounds only a failure: a slow, busy machine may take long to show a window.
WINDOW_TIMEOUT_S = 120
POLL_INTERVAL_S = 0.1
KILL_GRACE_S = 5
# A desktop closes a second after its last program; this bounds only a fault.
DESKTOP_CLOSE_TIMEOUT_S = 60
SERVER_END_GRACE_S = 2
XVFB_FIRST_DISPLAY = 90
XVFB_DISPLAY_TRIES = 100
XVFB_START_TIMEOUT_S = 10
XVFB_STOP_TIMEOUT_S = 5
XVFB_SCREEN = "1024x768x24"
SEVEN_ZIP = "7zz"
WINE64 = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"
EXIT_LINE = re.compile(r"^exit=(\d+)\r?$", re.MULTILINE)
WINDOWS_ABSOLUTE_PATH = re.compile(r"^[A-Za-z]:\\")
# Wine's file browser: "explorer.exe FOLDER" opens a window on the folder, titled by its name.
EXPLORER = r"C:\windows\explorer.exe"


class HarnessError(Exception):
    """The harness or a tool it runs failed; the message carries the tool's output."""


def _setting(name):
    value = os.environ.get(name)
    if not value:
        raise HarnessError("environment variable %s is not set (CTest sets it)" % name)
    return value


def launcher_path():
    return _setting("JVT_LAUNCHER")


def stub_path():
    return _setting("JVT_STUB")


# --- scratch folders -------------------------------------------------------------------------

class TempDir:
    """A fresh folder under JVT_TEST_TMP (a pathlib.Path), removed on exit unless JVT_KEEP_TMP=1."""

    def __init__(self, prefix="e2e-"):
        self._prefix = prefix
        self.path = None

    def __enter__(self):
        root = _setting("JVT_TEST_TMP")
        os.makedirs(root, exist_ok=True)
        self.path = pathlib.Path(tempfile.mkdtemp(prefix=self._prefix, dir=root))
        return self.path

    def __exit__(self, *exc):
        if os.environ.get("JVT_KEEP_TMP") != "1":
            shutil.rmtree(self.path, ignore_errors=True)
        return False


def temp_dir_of(test, prefix="e2e-"):
    """A TempDir for the unittest test case, entered now and removed by its clean-ups (which run
    last added first: a file system a test mounts in it later goes before the folder)."""
    temp = TempDir(prefix)
    path = temp.__enter__()
    test.addCleanup(temp.__exit__, None, None, None)
    return path


# --- skips ------------------------------------------------------------------------------------

def skips_are_failures():
    return os.environ.get("JVT_NO_SKIPS") == "1"


def skip_or_fail(test, reason):
    """Skips the unittest test for something this machine lacks, or fails it with the reason
    where every test must run (JVT_NO_SKIPS=1)."""
    if skips_are_failures():
        test.fail("%s; every test must run here (JVT_NO_SKIPS=1)" % reason)
    test.skipTest(reason)


def mount_tmpfs(test, folder, size):
    """Mounts a tmpfs of this size ("8m") on the folder for the test, unmounted by its clean-ups.
    Mounting needs root: without it the test skips, but as root (as CI runs) or with
    JVT_NO_SKIPS=1 a refused mount fails the test, which then could not check anything."""
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=" + size, "tmpfs", str(folder)],
                             stdin=subprocess.DEVNULL, capture_output=True, timeout=TOOL_TIMEOUT_S)
    if mounted.returncode != 0:
        reason = "cannot mount a tmpfs (size=%s) on %s: %s" % (size, folder, mounted.stderr.decode().strip())
        if os.geteuid() == 0:
            test.fail(reason + "; as root the mount must work")
        skip_or_fail(test, reason)
    test.addCleanup(subprocess.run, ["umount", "-l", str(folder)], capture_output=True)


# --- archives and packages -------------------------------------------------------------------

def _run_tool(command, cwd=None):
    result = subprocess.run(command, cwd=cwd, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                            timeout=TOOL_TIMEOUT_S)
    if result.returncode != 0:
        raise HarnessError("%s failed with exit code %d:\n%s%s" % (
            " ".join(map(str, command)), result.returncode, result.stdout, result.stderr))
    return result


def make_archive(src_dir, out_path, switches=()):
    """Packs everything below src_dir (hidden files too) into a new 7z archive at out_path.
    switches go to `7zz a` as they are, e.g. "-m0=PPMd", "-pSECRET", "-mhe=on"."""
    out_path = os.path.abspath(out_path)
    if os.path.exists(out_path):
        os.remove(out_path)  # `7zz a` would update an existing archive
    _run_tool([SEVEN_ZIP, "a", "-bd", "-y", *switches, out_path, "."], cwd=src_dir)
    return out_path


def make_stub_archive(folder):
    """An archive folder/payload.7z whose only file is the stub installer as setup.exe."""
    payload = pathlib.Path(folder) / "payload"
    payload.mkdir()
    shutil.copy(stub_path(), payload / "setup.exe")
    return pathlib.Path(make_archive(payload, pathlib.Path(folder) / "payload.7z"))


_MSI_SOURCE = """<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
  <Product Id="*" Name="Jvt {name}" Language="1033" Version="1.0.0" Manufacturer="Jvt"
           UpgradeCode="{upgrade_code}">
    <Package InstallerVersion="200" Compressed="yes" InstallScope="perMachine"/>
    <Media Id="1" Cabinet="product.cab" EmbedCab="yes"/>
    <Directory Id="TARGETDIR" Name="SourceDir">
      <Directory Id="{program_files}">
        <Directory Id="INSTALLDIR" Name="Jvt{name}">
          <Component Id="Main" Guid="{component}"{win64}>
            <File Id="ReadMe" Source="readme.txt"/>
          </Component>
        </Directory>
      </Directory>
    </Directory>
    <Feature Id="All" Level="1"><ComponentRef Id="Main"/></Feature>
  </Product>
</Wix>
"""


def make_msi(folder, out_path, name, arch="x64"):
    """A Windows Installer package (wixl) that installs readme.txt into "Jvt<name>" below the
    program folder of its architecture ("x64" or "x86"). Returns that folder's name."""
    folder = pathlib.Path(folder)
    (folder / "readme.txt").write_text("installed by msiexec\n")
    ids = uuid.uuid5(uuid.NAMESPACE_URL, "jvt-e2e-" + name)
    (folder / "product.wxs").write_text(_MSI_SOURCE.format(
        name=name, upgrade_code=ids, component=uuid.uuid5(ids, "component"),
        program_files="ProgramFiles64Folder" if arch == "x64" else "ProgramFilesFolder",
        win64=' Win64="yes"' if arch == "x64" else ""))
    _run_tool(["wixl", "-a", arch, "-o", str(out_path), "product.wxs"], cwd=folder)
    return "Jvt" + name


def make_package(out_path, config_text, archive_path, key=None, launcher=None, identifiers=None):
    """Runs packsfx: the launcher (JVT_LAUNCHER unless given), config_text (str, written as
    UTF-8, or bytes as they are) and the archive into the package out_path. identifiers
    ({name: value}) fill the launcher's identifier resources."""
    config_path = str(out_path) + ".config.txt"
    with open(config_path, "wb") as f:
        f.write(config_text.encode("utf-8") if isinstance(config_text, str) else config_text)
    command = [_setting("JVT_PACKSFX"), "--launcher", launcher or launcher_path(), "--config", config_path,
               "--archive", str(archive_path), "--output", str(out_path)]
    if key is not None:
        command += ["--key", key]
    for name, value in (identifiers or {}).items():
        command += ["--id", "%s=%s" % (name, value)]
    try:
        _run_tool(command)
    finally:
        os.remove(config_path)
    return out_path


# --- Windows paths and command lines ---------------------------------------------------------

def windows_path(linux_path):
    """The path as Windows programs under Wine see it: Wine's drive Z: is the Unix root."""
    return "Z:" + os.path.abspath(linux_path).replace("/", "\\")


def quote_windows_arg(arg):
    """One argument quoted by the rules CommandLineToArgvW and the C runtime parse: quotes only
    when needed, backslashes doubled only before a quote. Wine builds a program's command line
    from its Unix arguments the same way, so this predicts the command line a program sees."""
    if arg and not any(c in arg for c in ' \t"'):
        return arg
    quoted, backslashes = [], 0
    needs_quotes = not arg or " " in arg or "\t" in arg
    for c in arg:
        if c == "\\":
            backslashes += 1
        elif c == '"':
            # The backslashes already copied are doubled, plus one to escape the quote.
            quoted.append("\\" * (backslashes + 1) + '"')
            backslashes = 0
            continue
        else:
            backslashes = 0
        quoted.append(c)
    text = "".join(quoted)
    if not needs_quotes:
        return text
    # Backslashes before the closing quote must be doubled.
    trailing = len(text) - len(text.rstrip("\\"))
    return '"' + text + "\\" * trailing + '"'


def windows_command_line(args):
    return " ".join(quote_windows_arg(a) for a in args)


# --- running Windows programs ----------------------------------------------------------------

class WindowsResult:
    def __init__(self, code, stdout, stderr):
        self.code = code          # the full 32-bit exit code, unsigned
        self.stdout = stdout      # the program's standard output (runexit's own line removed)
        self.stderr = stderr      # the program's and Wine's standard error

    def __repr__(self):
        return "WindowsResult(code=%d, stdout=%r, stderr=%r)" % (self.code, self.stdout, self.stderr)


class WindowsProcess:
    """A Windows program started under Wine through runexit. The program sees exactly `args` as
    its arguments (argv[1:]); its command line is windows_command_line([exe as Windows path] + args).

    With own_desktop the program runs on a Windows desktop of its own. Otherwise every Wine
    process of the prefix shares one desktop and with it one foreground window, which takes the
    keys: those typed for this program could reach a window of another test that came to the
    front in between."""

    _desktop_numbers = itertools.count(1)

    def __init__(self, exe, args=(), env=None, cwd=None, own_desktop=False, prefix=None):
        # A program of the build machine, or one of Windows's own by its Windows path (EXPLORER).
        program = str(exe) if WINDOWS_ABSOLUTE_PATH.match(str(exe)) else windows_path(exe)
        self.command_line = windows_command_line([program, *args])
        self.prefix = prefix
        self.desktop = "jvt-e2e-%d-%d" % (os.getpid(), next(self._desktop_numbers)) if own_desktop else None
        full_env = dict(os.environ)
        full_env.update(env or {})
        wine = WINE64 if prefix else _setting("JVT_WINE")
        if prefix:
            full_env.update(prefix_env(prefix))
        if self.desktop:
            full_env["JVT_RUNEXIT_DESKTOP"] = self.desktop
        tmp_root = os.environ.get("JVT_TEST_TMP")
        if tmp_root:
            os.makedirs(tmp_root, exist_ok=True)
        self._stdout = tempfile.TemporaryFile(dir=tmp_root)
        self._stderr = tempfile.TemporaryFile(dir=tmp_root)
        command = [wine, _setting("JVT_RUNEXIT"), program, *args]
        self._prefix = prefix or _setting("JVT_WINEPREFIX")
        self._server = None
        # A session of its own, so that a timeout can end every process this run started.
        self._process = subprocess.Popen(command, env=full_env, cwd=cwd, stdin=subprocess.DEVNULL,
                                         stdout=self._stdout, stderr=self._stderr, start_new_session=True)
        self.result = None
        threading.Thread(target=self._note_server, daemon=True).start()

    @property
    def pid(self):
        return self._process.pid

    def running(self):
        return self._process.poll() is None

    def wait(self, timeout=DEFAULT_TIMEOUT_S):
        """Waits for the program and returns its exit code; the whole result is in .result.
        On timeout ends the program's process group and raises TimeoutError."""
        if self.result is not None:
            return self.result.code
        try:
            runexit_code = self._process.wait(timeout)
        except subprocess.TimeoutExpired:
            self.kill()
            stdout, stderr = self._read(self._stdout), self._read(self._stderr)
            self._close_files()
            raise TimeoutError("%s did not end within %s s\nstdout: %s\nstderr: %s" % (
                self.command_line, timeout, stdout, stderr))
        stdout, stderr = self._read(self._stdout), self._read(self._stderr)
        self._close_files()
        exits = EXIT_LINE.findall(stdout)
        if runexit_code != 0 or not exits:
            raise HarnessError("runexit could not run %s (exit code %d)%s\nstdout: %s\nstderr: %s" % (
                self.command_line, runexit_code, self._server_gone(), stdout, stderr))
        last = list(EXIT_LINE.finditer(stdout))[-1]
        stdout = stdout[:last.start()] + stdout[last.end():].lstrip("\n")
        self.result = WindowsResult(int(exits[-1]), stdout, stderr)
        return self.result.code

    # --- the run's windows, and input to them

    def window_info(self, title, containing=False):
        """What tests/tools/window_info reports of the run's top-level window titled exactly so (or
        whose title contains that text), on the run's desktop (see the module-level window_info)."""
        return window_info(title, self.prefix, self.desktop, containing=containing)

    def new_window(self, title, seen=(), timeout=WINDOW_TIMEOUT_S, containing=False):
        """The X window id of the first visible window titled exactly so (or whose title contains
        that text) that is not one of those seen before. Fails at once when the run ends first."""
        def found():
            shown = [w for w, _ in windows_containing(title)] if containing else windows_titled(title)
            windows = [w for w in shown if w not in seen]
            if not windows:
                self.check_running("a window titled %r" % title)
            return windows[0] if windows else None
        return wait_for(found, "a new window titled %r" % title, timeout)

    def ready_for_input(self, title, focus=None, containing=False, timeout=WINDOW_TIMEOUT_S):
        """The module-level ready_for_input on the run's desktop; fails at once when the run ends
        first. Input needs a desktop that only the run's windows can take the foreground of: a
        desktop of its own or a private prefix."""
        if not self.desktop and not self.prefix:
            raise HarnessError("input needs a desktop of the run's own (own_desktop) or a private prefix")
        return ready_for_input(title, self.prefix, self.desktop, focus, containing, timeout,
                               lambda: self.check_running("%r to take input" % title))

    def press(self, window, title, *keys, focus=None, containing=False, timeout=WINDOW_TIMEOUT_S):
        """Presses the keys once in the window (X id window, titled as ready_for_input says) as
        soon as it takes input; the caller then waits for what they change."""
        self.ready_for_input(title, focus, containing, timeout)
        key(window, *keys)

    def press_titled(self, title, *keys, focus=None, containing=False, timeout=WINDOW_TIMEOUT_S):
        """As press, in the X window that shows the window titled so once it takes input: Wine may
        give a shown window a new X window, and an id read before would then be gone."""
        self.ready_for_input(title, focus, containing, timeout)
        key(self.new_window(title, timeout=timeout, containing=containing), *keys)

    def type_into(self, title, text, timeout=WINDOW_TIMEOUT_S):
        """Types ASCII text once into the focused control of the window titled so and waits until
        that control holds it: a key lost on the way fails the test here, saying what arrived. The
        X window is looked up as for press_titled."""
        self.ready_for_input(title, timeout=timeout)
        type_text(self.new_window(title, timeout=timeout), text)
        wait_for(lambda: dict(self.window_info(title)).get("focus") == text,
                 lambda: "the focused control of %r holding %r (it holds %r)" % (
                     title, text, dict(self.window_info(title)).get("focus")), timeout)

    def check_running(self, what):
        """Raises HarnessError, with what the run printed, when the run has ended: the test waited
        for what, which will not come any more."""
        if not self.running():
            self.wait(0)
            raise HarnessError("the run ended (exit code %#x) while waiting for %s; stdout: %s\nstderr: %s" % (
                self.result.code, what, self.result.stdout, self.result.stderr))

    def _note_server(self):
        """Notes the prefix's Wine server once it runs (this program may be the one that starts
        it), so that a failure can tell whether it went away meanwhile."""
        while self._server is None and self.running():
            self._server = prefix_server(self._prefix)
            time.sleep(POLL_INTERVAL_S)

    def _server_gone(self):
        """Why the run ended without a word when its prefix's Wine server went away under it:
        every Windows program of the prefix ends with the server, and says nothing. The
        programs end while the server is still on its way out: it gets a moment for that."""
        if self._server is None:
            return ""
        try:
            wait_for(lambda: prefix_server(self._prefix) != self._server, "the server's end", SERVER_END_GRACE_S)
        except TimeoutError:
            return ""
        return ("; the prefix's Wine server (process %d) went away while the program ran, which ends every "
                "Windows program of the prefix: something ended the server under this run" % self._server)

    def kill(self):
        """Ends the process group that this run started (never other tests' processes)."""
        group = self._process.pid
        # SIGTERM first, so that an X server started by the wine wrapper removes its lock file
        # and xvfb-run its auth folder; SIGKILL whatever is left after the grace time.
        with contextlib.suppress(ProcessLookupError):
            os.killpg(group, signal.SIGTERM)
        deadline = time.monotonic() + KILL_GRACE_S
        while time.monotonic() < deadline:
            self._process.poll()
            try:
                os.killpg(group, 0)
            except ProcessLookupError:
                break
            time.sleep(POLL_INTERVAL_S)
        else:
            with contextlib.suppress(ProcessLookupError):
                os.killpg(group, signal.SIGKILL)
        self._process.wait()

    @staticmethod
    def _read(file):
        if file.closed:
            return ""
        file.seek(0)
        return file.read().decode("utf-8", errors="replace")

    def _close_files(self):
        self._stdout.close()
        self._stderr.close()

    def __enter__(self):
        return self

    def __exit__(self, failure, *_):
        state = None
        if self.running():
            state = "still ran"
            self.kill()
        elif self.result is None and not self._stdout.closed:
            state = "had ended (runexit %d)" % self._process.returncode
        if failure is not None and state is not None:
            # A test that failed while the program ran: what the program logged and what the
            # screen showed tell what it was doing instead of what the test waited for.
            print("%s %s when the test failed; windows shown: %s\nstdout: %s\nstderr: %s" % (
                self.command_line, state, shown_window_titles(), self._read(self._stdout),
                self._read(self._stderr)), file=sys.stderr)
        self._close_files()
        self._wait_for_the_desktop_to_close()
        return False

    def _wait_for_the_desktop_to_close(self):
        """Waits until the explorer of the run's own desktop has gone, as it does a second after
        the desktop's last program: before the test's X display goes, which would end it without
        a word. Every desktop's explorer registers the shell's window list with the prefix's COM
        server; one that ends in order withdraws it, one cut off leaves it behind, and when it
        was the first one there, every later program's Explorer calls fail ("class not
        registered"). That explorer is told by the desktop's name in its environment (runexit
        starts it); Wine's system processes that this run may have started carry the name too."""
        if not self.desktop:
            return
        entry = ("JVT_RUNEXIT_DESKTOP=%s" % self.desktop).encode()

        def is_desktop_explorer(pid):
            command = open("/proc/%s/cmdline" % pid, "rb").read().split(b"\0")
            return (command[:2] == [b"C:\\windows\\system32\\explorer.exe", b"/desktop"]
                    and entry in open("/proc/%s/environ" % pid, "rb").read().split(b"\0"))

        def gone():
            with os.scandir("/proc") as entries:
                for process in entries:
                    with contextlib.suppress(OSError):
                        if process.name.isdigit() and is_desktop_explorer(process.name):
                            return False
            return True

        try:
            wait_for(gone, "the explorer of desktop %s gone" % self.desktop, DESKTOP_CLOSE_TIMEOUT_S)
        except TimeoutError as error:
            # The test's result stands; a later one may find the shell's window list broken.
            print("%s; the test's X display may go before it" % error, file=sys.stderr)


def run_windows(exe, args=(), env=None, timeout=DEFAULT_TIMEOUT_S, cwd=None):
    """Runs a Windows program to its end; returns a WindowsResult with the full exit code."""
    with WindowsProcess(exe, args, env=env, cwd=cwd) as process:
        process.wait(timeout)
        return process.result


def start_windows(exe, args=(), env=None, cwd=None, own_desktop=False, prefix=None):
    """Starts a Windows program and returns at once; call .wait(timeout) for its exit code.
    Use it in a `with` block so that a failing test does not leave it running. A test that
    types into the program's windows passes own_desktop=True (see WindowsProcess), or runs it
    in a private prefix (private_prefix) instead of the build tree's."""
    return WindowsProcess(exe, args, env=env, cwd=cwd, own_desktop=own_desktop, prefix=prefix)


# --- private prefixes ------------------------------------------------------------------------

def prefix_env(prefix):
    """What runs wine64 in a private prefix (wine-run.sh sets the same for the tree's own, and
    says why a 32-bit program needs the emulator's settings)."""
    return {"WINEPREFIX": prefix, "WINEDEBUG": "-all", "WINEARCH": "win64", "HOME": prefix + "-home",
            "WINEDLLOVERRIDES": "mscoree,mshtml=", "QEMU_RESERVED_VA": "0xffff0000",
            "QEMU_CPU": os.environ.get("QEMU_CPU", "max,-vaes")}


def prefix_server(prefix):
    """The process id of the prefix's Wine server, or None when none runs. The server works in
    a folder named after the prefix folder's device and inode numbers."""
    with contextlib.suppress(OSError):
        info = os.stat(prefix)
        folder = "/server-%x-%x" % (info.st_dev, info.st_ino)
        with os.scandir("/proc") as entries:
            for entry in entries:
                with contextlib.suppress(OSError):
                    if entry.name.isdigit() and os.readlink("/proc/%s/cwd" % entry.name).endswith(folder):
                        return int(entry.name)
    return None


def _logfont_hex(face, height):
    """A LOGFONTW of a normal-weight font as the hexadecimal text of a REG_BINARY value."""
    return (struct.pack("<5i8B", height, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0x22)
            + face.encode("utf-16-le").ljust(64, b"\0")).hex()


# A message font other than Wine's default, which is also the face of the dialog templates
# ("MS Shell Dlg"): only then can a test see that a dialog took the message font.
MESSAGE_FONT_FACE = "DejaVu Sans"

# A prefix at 144 DPI without visual styles, where the classic drawing paths run, and with a
# message font of its own: the dialog tests and the unit tests of the visual-styles code
# (unit.jvtlib.classic_theme) share it.
HIGH_DPI_CLASSIC_PREFIX = "dialogs-144dpi-classic"
HIGH_DPI_CLASSIC_REGISTRY = [
    (r"HKCU\Control Panel\Desktop\WindowMetrics", "MessageFont", "REG_BINARY",
     _logfont_hex(MESSAGE_FONT_FACE, -11)),
    (r"HKCU\Control Panel\Desktop", "LogPixels", "REG_DWORD", "144"),
    (r"HKCU\Software\Wine\Fonts", "LogPixels", "REG_DWORD", "144"),
    (r"HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts", "LogPixels", "REG_DWORD", "144"),
    (r"HKCU\Software\Microsoft\Windows\CurrentVersion\ThemeManager", "ThemeActive", "REG_SZ", "0"),
]


# What wine-run.sh sets in the tree's prefix when it makes it (and so in its copies): Wine's menu
# builder, which each start of a prefix's server runs, would be the first program to need the
# desktop and could leave it without a display driver (see runexit's PrepareDesktop).
MENU_BUILDER_OFF = (r"HKCU\Software\Wine\DllOverrides", "winemenubuilder.exe", "REG_SZ", "")


def private_prefix(name, registry=()):
    """A Wine prefix of this build tree beside the shared one, made once (under a lock, as the
    shared one) with the registry values set: (key, value, type, data) each. The values are
    recorded in the prefix: values changed since it was made are set on the next call. A test
    that needs a desktop no other test shares, or changes the prefix, runs its programs there;
    the test that uses it last removes it (remove_private_prefix)."""
    shared = _setting("JVT_WINEPREFIX")
    prefix = shared + "-" + name
    ready = pathlib.Path(prefix) / ".jvt-ready"
    registry = [MENU_BUILDER_OFF, *registry]
    settings = "".join("%s\n" % "|".join(entry) for entry in registry)

    def is_ready():
        with contextlib.suppress(OSError):
            return ready.read_text() == settings
        return False

    if is_ready():
        return prefix
    os.makedirs(prefix + "-home", exist_ok=True)
    env = dict(os.environ, **prefix_env(prefix))
    with open(prefix + ".lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not is_ready():
            def wine(*args):
                subprocess.run([WINE64, *args], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, timeout=TOOL_TIMEOUT_S)
            if not ready.exists():
                shutil.rmtree(prefix, ignore_errors=True)  # what an interrupted run left
                if os.path.isdir(shared + "-template"):
                    _copy_prefix(shared + "-template", prefix, _setting("JVT_WINE_HOME"), prefix + "-home")
                else:
                    wine("wineboot", "-i")
            for key, value, kind, data in registry:
                wine("reg", "add", key, "/v", value, "/t", kind, "/d", data, "/f")
            subprocess.run([WINESERVER, "-w"], env=env, timeout=TOOL_TIMEOUT_S)
            ready.write_text(settings)
    return prefix


def _copy_prefix(template, prefix, template_home, home):
    """The prefix as a copy of the build tree's pristine one (wine-run.sh makes it). Wine links
    the profile folders of C:\\users\\<user> into the home it was made with: they move to the
    prefix's own."""
    _run_tool(["cp", "-a", template, prefix])
    for folder, subfolders, files in os.walk(os.path.join(prefix, "drive_c", "users")):
        for name in subfolders + files:
            path = os.path.join(folder, name)
            target = os.readlink(path) if os.path.islink(path) else ""
            if target == template_home or target.startswith(template_home + "/"):
                os.remove(path)
                os.symlink(home + target[len(template_home):], path)


def remove_private_prefix(name):
    """Ends the private prefix's processes and removes it with its home, for the test that used
    it last. Each is a full copy (1.3 GB); a run that kept them all would need 14 GB of disk,
    and the next test that asks for one makes it again from the pristine copy in seconds."""
    prefix = _setting("JVT_WINEPREFIX") + "-" + name
    if not os.path.isdir(prefix):
        return
    end_prefix_processes(prefix)
    with open(prefix + ".lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        shutil.rmtree(prefix)
        shutil.rmtree(prefix + "-home", ignore_errors=True)


def end_prefix_processes(prefix):
    """Ends every process of the private prefix. Its desktop process and the shell's COM
    servers live on the display of the program that started them: they must not outlive it,
    or the next program's calls into them fail ("RPC server unavailable")."""
    # -k does not wait for the server to go; a program started meanwhile could still reach it.
    for option in ("-k", "-w"):
        subprocess.run([WINESERVER, option], env=dict(os.environ, **prefix_env(prefix)), stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=TOOL_TIMEOUT_S)


def report_values(report):
    """The stub's report as a dict; the first line of a key counts."""
    values = {}
    for key, value in report:
        values.setdefault(key, value)
    return values


def read_stub_report(path):
    """The stub installer's report as a list of (key, value) pairs, or None while it is not
    complete (no file yet, or no "end" line)."""
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
    except FileNotFoundError:
        return None
    if not lines or lines[-1] != "end":
        return None
    return [tuple(line.split("=", 1)) for line in lines[:-1]]


# --- X display for GUI runs ------------------------------------------------------------------

class Xvfb:
    """The caller's DISPLAY, which the whole run shares, or with own_display a private X server
    for one test (a test that types needs an X focus no other test can take); DISPLAY is set for
    the processes started inside the block. A desktop's explorer lives on the display of the
    program that started it, and goes with it: programs of the build tree's prefix on a display
    of their own run on a desktop of their own too (own_desktop), never on the prefix's."""

    def __init__(self, own_display=False):
        self._own_display = own_display
        self.display = None
        self._process = None
        self._saved_display = None

    def __enter__(self):
        self._saved_display = os.environ.get("DISPLAY")
        if not self._own_display:
            if not self._saved_display:
                raise HarnessError("no X display (DISPLAY is not set): the tests of this tree share one; "
                                   "scripts/test.sh starts an Xvfb for its run")
            self.display = self._saved_display
            return self
        for number in range(XVFB_FIRST_DISPLAY, XVFB_FIRST_DISPLAY + XVFB_DISPLAY_TRIES):
            if os.path.exists("/tmp/.X%d-lock" % number) or os.path.exists("/tmp/.X11-unix/X%d" % number):
                continue
            if self._start(number):
                self.display = ":%d" % number
                os.environ["DISPLAY"] = self.display
                return self
        raise HarnessError("no free X display from :%d on" % XVFB_FIRST_DISPLAY)

    def _start(self, number):
        """True once the server runs on that display; False when another one took it first."""
        process = subprocess.Popen(["Xvfb", ":%d" % number, "-screen", "0", XVFB_SCREEN, "-nolisten", "tcp"],
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, start_new_session=True)
        lock, socket = "/tmp/.X%d-lock" % number, "/tmp/.X11-unix/X%d" % number
        deadline = time.monotonic() + XVFB_START_TIMEOUT_S
        while time.monotonic() < deadline:
            if process.poll() is not None:
                return False
            # The lock file names the server that owns the display: ours, or a racing one.
            with contextlib.suppress(OSError, ValueError):
                with open(lock) as f:
                    owner = int(f.read().strip())
                if owner == process.pid and os.path.exists(socket):
                    self._process = process
                    return True
            time.sleep(POLL_INTERVAL_S)
        process.kill()
        process.wait()
        return False

    def __exit__(self, *exc):
        if self._process is not None:
            self._process.terminate()
            try:
                self._process.wait(XVFB_STOP_TIMEOUT_S)
            except subprocess.TimeoutExpired:
                self._process.kill()
                self._process.wait()
            if self._saved_display is None:
                os.environ.pop("DISPLAY", None)
            else:
                os.environ["DISPLAY"] = self._saved_display
        return False


def screenshot(path):
    """Saves the whole screen of DISPLAY, as the X server shows it, as a PNG file."""
    # One read of the root window. xwd reads the screen window by window when windows have a
    # colormap other than the root's, as Wine's have: a window that lies wholly inside a lower
    # one of the same colormap is then read through that lower window, whose covered part the
    # server gives as black (a dialog box in front of its owner comes out black). import reads
    # window by window only while several colormaps are installed, which nothing does here.
    result = subprocess.run(["import", "-silent", "-window", "root", "png:%s" % path], stdin=subprocess.DEVNULL,
                            capture_output=True, timeout=TOOL_TIMEOUT_S)
    if result.returncode != 0:
        raise HarnessError("screenshot failed: %s" % result.stderr.decode(errors="replace"))
    return path


def _xdotool(*args, check=True):
    result = subprocess.run(["xdotool", *map(str, args)], stdin=subprocess.DEVNULL, capture_output=True,
                            text=True, timeout=TOOL_TIMEOUT_S)
    if check and result.returncode != 0:
        raise HarnessError("xdotool %s failed: %s" % (" ".join(map(str, args)), result.stderr))
    return result


def find_window(title_substring=None, timeout=WINDOW_TIMEOUT_S):
    """Ids of the visible windows whose title contains title_substring (any title when None),
    waiting until there is at least one. Raises TimeoutError."""
    pattern = re.escape(title_substring) if title_substring else ""
    deadline = time.monotonic() + timeout
    while True:
        result = _xdotool("search", "--onlyvisible", "--name", pattern, check=False)
        ids = [int(line) for line in result.stdout.split()]
        if ids:
            return ids
        if time.monotonic() >= deadline:
            raise TimeoutError("no window titled %r within %s s" % (title_substring, timeout))
        time.sleep(POLL_INTERVAL_S)


def window_geometry(window):
    """(x, y, width, height) of the window on the screen."""
    values = {}
    for line in _xdotool("getwindowgeometry", "--shell", window).stdout.splitlines():
        name, _, value = line.partition("=")
        values[name] = int(value) if value.lstrip("-").isdigit() else value
    return values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]


# A drawn window or control is mostly a light face (every channel at least FACE_LEVEL) with a
# few darker marks on it (its text, its borders); one that Wine has not drawn yet is black, and
# a bare background has no marks. Windows are sampled every so many pixels in each direction.
FACE_LEVEL = 200
MIN_MARKS = 5
WINDOW_SAMPLE_STEP = 4


def is_drawn(pixels, rect, step=1):
    """Whether the screenshot (Pixels) shows the rectangle (left, top, right, bottom) drawn."""
    left, top, right, bottom = rect
    colours = [pixels.pixel(x, y) for x in range(max(left, 0), min(right, pixels.width), step)
               for y in range(max(top, 0), min(bottom, pixels.height), step)]
    faces = sum(1 for colour in colours if min(colour) >= FACE_LEVEL)
    marks = sum(1 for colour in colours if max(colour) < FACE_LEVEL)
    return bool(colours) and faces * 2 >= len(colours) and marks >= MIN_MARKS


def undrawn_controls(png, controls):
    """The (class, text) of the controls (as controls_of gives them) that the screenshot does not
    show drawn."""
    pixels = Pixels(png)
    return [(class_name, text) for class_name, text, rect in controls if not is_drawn(pixels, rect)]


def screenshot_painted(path, window, timeout=WINDOW_TIMEOUT_S):
    """A screenshot once it shows the window (X id) drawn."""
    x, y, width, height = window_geometry(window)
    wait_for(lambda: is_drawn(Pixels(screenshot(path)), (x, y, x + width, y + height), WINDOW_SAMPLE_STEP),
             "window drawn in %s" % path, timeout)
    return path


def window_title(window):
    return _xdotool("getwindowname", window).stdout.rstrip("\n")


def shown_window_titles():
    """The titles of the visible windows on the display, for a failure's report."""
    titles = []
    with contextlib.suppress(TimeoutError, HarnessError, OSError, subprocess.SubprocessError):
        for window in find_window(timeout=0):
            with contextlib.suppress(HarnessError):  # it may close meanwhile
                titles.append(window_title(window))
    return titles


def click(window, x, y):
    """A left click at (x, y) relative to the window's top-left corner."""
    _xdotool("mousemove", "--window", window, x, y)
    _xdotool("click", "1")


def click_at(x, y):
    """A left click at (x, y) of the screen."""
    move_to(x, y)
    _xdotool("click", "1")


def move_to(x, y):
    """Moves the mouse to (x, y) of the screen."""
    _xdotool("mousemove", "--sync", x, y)


class Pixels:
    """The pixels of a screenshot: pixel(x, y) is an (r, g, b) tuple."""

    def __init__(self, png_path):
        result = subprocess.run(["convert", str(png_path), "ppm:-"], stdin=subprocess.DEVNULL, capture_output=True,
                                timeout=TOOL_TIMEOUT_S)
        if result.returncode != 0:
            raise HarnessError("cannot read %s: %s" % (png_path, result.stderr.decode(errors="replace")))
        # Binary PPM: "P6", width, height, maximum value (each after white space, "#" comments
        # to the line end between them), one white-space character, then the RGB bytes.
        data, position, fields = result.stdout, 0, []
        while len(fields) < 4:
            while data[position:position + 1].isspace():
                position += 1
            if data[position:position + 1] == b"#":
                position = data.index(b"\n", position)
                continue
            end = position
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[position:end])
            position = end
        self.width, self.height = int(fields[1]), int(fields[2])
        self._data = data[position + 1:]

    def pixel(self, x, y):
        offset = (y * self.width + x) * 3
        return tuple(self._data[offset:offset + 3])


def wait_for(condition, what, timeout=WINDOW_TIMEOUT_S):
    """Polls condition() until it gives a true value, which is returned. Raises TimeoutError
    with what was waited for (what: a text, or a function that words the state last seen)."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise TimeoutError("%s: not within %s s" % (what() if callable(what) else what, timeout))
        time.sleep(POLL_INTERVAL_S)


# Events sent to one window (xdotool --window) lose the implied Shift under Wine: "A" and "!"
# arrive as "a" and "1". The window gets the X focus instead and the keys go through XTEST like
# real typing, in the same xdotool call, so that no other window can take the focus in between.


def key(window, *keys):
    """Presses X key names ("Return", "alt+n", "shift+Tab", "Escape") in the window. Tests press
    keys through WindowsProcess.press, which waits until the window takes them."""
    _xdotool("windowfocus", "--sync", window, "key", "--clearmodifiers", *keys)


def type_text(window, text):
    """Types ASCII text into the window's focused control (other letters may lose their case)."""
    _xdotool("windowfocus", "--sync", window, "type", "--clearmodifiers", text)


def close_window(window):
    """Asks the window to close as its close button would (Alt+F4)."""
    key(window, "alt+F4")


def windows_containing(text):
    """(X id, title) of each visible window whose title contains the text."""
    found = []
    with contextlib.suppress(TimeoutError):
        for window in find_window(text, timeout=0):
            with contextlib.suppress(HarnessError):  # it may close meanwhile
                found.append((window, window_title(window)))
    return found


def windows_titled(title):
    """The visible windows whose title is exactly this (boxes and pickers may share a prefix)."""
    found = []
    with contextlib.suppress(TimeoutError):
        for window in find_window(title, timeout=0):
            with contextlib.suppress(HarnessError):  # it may close meanwhile
                if window_title(window) == title:
                    found.append(window)
    return found


def window_info(title, prefix=None, desktop=None, font=False, containing=False):
    """What tests/tools/window_info reports of the top-level window titled exactly so (or, when
    containing, the first shown one whose title contains that text), in the build tree's prefix
    or the private one, on its default desktop or the named one: a list of (key, value) in its
    order; empty when there is no such window. The window's font is read (a hook in its
    process) only when asked for."""
    wine, env = _setting("JVT_WINE"), None
    if prefix:
        wine, env = WINE64, dict(os.environ, **prefix_env(prefix))
    options = (["--desktop", desktop] if desktop else []) + ([] if font else ["--no-font"]) + (
        ["--containing"] if containing else [])
    with tempfile.TemporaryFile(dir=os.environ.get("JVT_TEST_TMP")) as out:
        subprocess.run([wine, _setting("JVT_WINDOW_INFO"), *options, title], stdin=subprocess.DEVNULL, env=env,
                       stdout=out, stderr=subprocess.DEVNULL, timeout=TOOL_TIMEOUT_S)
        out.seek(0)
        lines = out.read().decode("utf-8", errors="replace").splitlines()
    return [tuple(line.split("=", 1)) for line in lines if "=" in line]


def controls_of(info):
    """The child windows in what window_info reported, in their order, each as (class, text,
    (left, top, right, bottom)) in screen coordinates: a screenshot's, outside a virtual desktop."""
    controls = []
    for key, value in info:
        if key == "child":
            controls.append([value, None, None])
        elif key == "text" and controls:
            controls[-1][1] = value
        elif key == "rect" and controls:
            controls[-1][2] = tuple(int(number) for number in value.split(","))
    return [tuple(control) for control in controls]


def texts_of(info):
    """The texts of the child windows in what window_info reported."""
    return [value for key, value in info if key == "text"]


def ready_for_input(title, prefix=None, desktop=None, focus=None, containing=False, timeout=WINDOW_TIMEOUT_S,
                    check=None):
    """Waits until the window titled exactly so (or whose title contains that text) takes the
    keys typed on its desktop: it is the desktop's foreground window and, when focus is given,
    the control with that text has the keyboard focus. Returns what window_info reported then;
    check() runs at each look that finds it not ready (it may raise).

    Wine hands a key to the foreground window of the desktop it was typed on (to its focused
    control) and drops it while there is none: so a key is pressed only once its window is in
    front, and then once."""
    seen = {}

    def ready():
        seen.clear()
        seen.update(window_info(title, prefix, desktop, containing=containing))
        foreground = seen.get("foreground")
        in_front = foreground is not None and (title in foreground if containing else foreground == title)
        if in_front and (focus is None or seen.get("focus") == focus):
            return dict(seen)
        if check:
            check()
        return None

    return wait_for(ready, lambda: "%r to take input%s (last seen: foreground %r, focus %r)" % (
        title, "" if focus is None else " with the focus on %r" % focus, seen.get("foreground"),
        seen.get("focus")), timeout)


# --- answers the tests give ------------------------------------------------------------------

PASSWORD_DIALOG_TITLE = "Setup Self-Extractor"


def answer_password(run, password, timeout=WINDOW_TIMEOUT_S):
    """Answers the launcher's password dialog once it shows: types the password (and sees it
    arrive) and presses Enter, or presses Escape when password is None. Returns once the dialog
    has gone; fails at once when the run ends without asking. timeout bounds each wait (a
    32-bit launcher under emulation is slow)."""
    dialog = run.new_window(PASSWORD_DIALOG_TITLE, timeout=timeout)
    if password is None:
        run.press_titled(PASSWORD_DIALOG_TITLE, "Escape", timeout=timeout)
    else:
        run.type_into(PASSWORD_DIALOG_TITLE, password, timeout)
        run.press_titled(PASSWORD_DIALOG_TITLE, "Return", timeout=timeout)
    # The window shown first: a box of the run may take the same title once the dialog has gone.
    wait_for(lambda: dialog not in windows_titled(PASSWORD_DIALOG_TITLE), "the password dialog gone", timeout)
    return dialog


# The program folders in which make_msi's package of each architecture may land.
PROGRAM_FOLDERS = {"x64": ["Program Files"], "x86": ["Program Files (x86)", "Program Files"]}


def fresh_install_targets(product, arch="x64"):
    """Where make_msi's package of that architecture may install its readme.txt in the build
    tree's prefix, each product folder removed first: the prefix outlives the run, and what an
    earlier run installed would pass for this one's work."""
    drive_c = pathlib.Path(_setting("JVT_WINEPREFIX")) / "drive_c"
    targets = [drive_c / folder / product / "readme.txt" for folder in PROGRAM_FOLDERS[arch]]
    for target in targets:
        shutil.rmtree(target.parent, ignore_errors=True)
    return targets
