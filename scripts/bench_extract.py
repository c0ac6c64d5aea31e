#!/usr/bin/env python3
"""Benchmark: the launcher's extraction against a peer extracting the same 7z archive, paired
run by run on this machine. Three archive shapes of real binaries and text: few large files
(LZMA2), many small files (LZMA2) and many small files (PPMd). For each: median wall times,
the median of the per-pair ratios launcher / peer, and peak memory (the largest process of a
run), which must not grow with the number of files.

Peers (--peer):
  archiver  7-Zip's standalone console archiver (CPP/7zip/Bundles/Alone, its makefile.gcc),
            cross-built here from the cached 7-Zip sources with the same mingw-w64 and run in
            the same Wine prefix: the fair floor (goal: launcher at most 1.0x on every shape).
  7zz       Debian's native 7zz (Wine's costs included on the launcher's side only).

    scripts/bench_extract.py [--peer archiver] [--build build/x86_64] [--size-mib 1024]
                             [--ppmd-size-mib 256] [--runs 5] [--signed] [--keep]

--signed times packages signed as shipped ones are (osslsigncode, a certificate made for the
run): the launcher then takes its length from the signature instead of the length record.

Needs a built x86_64 tree (scripts/build.sh x86_64). Not a test: it only prints figures.
"""
import argparse
import os
import pathlib
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

TOP = pathlib.Path(__file__).resolve().parent.parent
KIB = 1024
MIB = 1024 * KIB
CHUNK = MIB
# Where the archive's content comes from: real machine code and real text of this system.
BINARY_ROOTS = ("/usr/lib/x86_64-linux-gnu", "/usr/lib/gcc")
TEXT_ROOTS = ("/usr/include", "/usr/share")
XVFB_START_TIMEOUT_S = 10
DESKTOP_START_TIMEOUT_S = 60
WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"


def corpus(roots, accept):
    """Endless 1 MiB chunks of the files below the roots, in a fixed order."""
    files = []
    for root in roots:
        for folder, _, names in sorted(os.walk(root)):
            for name in sorted(names):
                path = os.path.join(folder, name)
                if os.path.isfile(path) and not os.path.islink(path) and accept(path):
                    files.append(path)
    if not files:
        sys.exit("no corpus files below %s" % ", ".join(roots))
    while True:
        for path in files:
            try:
                with open(path, "rb") as f:
                    while True:
                        chunk = f.read(CHUNK)
                        if not chunk:
                            break
                        yield chunk
            except OSError:
                continue


def is_text(path):
    try:
        with open(path, "rb") as f:
            head = f.read(4 * KIB)
        head.decode("utf-8")
        return b"\0" not in head
    except (OSError, UnicodeDecodeError):
        return False


class Content:
    """Binaries and text in turn, 1 MiB each, cut to the sizes asked for."""

    def __init__(self):
        self._sources = [corpus(BINARY_ROOTS, lambda path: True), corpus(TEXT_ROOTS, is_text)]
        self._turn = 0
        self._buffer = b""

    def take(self, size):
        while len(self._buffer) < size:
            self._buffer += next(self._sources[self._turn])
            self._turn = 1 - self._turn
        data, self._buffer = self._buffer[:size], self._buffer[size:]
        return data


def make_tree(root, file_count, file_size, content):
    root.mkdir(parents=True)
    for i in range(file_count):
        folder = root / ("d%03d" % (i // 500))
        folder.mkdir(exist_ok=True)
        (folder / ("f%05d.bin" % i)).write_bytes(content.take(file_size))


def windows_path(path):
    return "Z:" + str(path).replace("/", "\\")


def run_measured(command, env):
    """Wall seconds and peak RSS in KiB of the largest process the command waited for."""
    start = time.monotonic()
    process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    elapsed = time.monotonic() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        sys.exit("%s ended with %d" % (" ".join(map(str, command)), process.returncode))
    return elapsed, usage.ru_maxrss


def count_files(folder):
    return sum(len(names) for _, _, names in os.walk(folder))


def read_cmake_setting(build, name):
    cache = (build / "CMakeCache.txt").read_text()
    match = re.search(r"^%s:[A-Z]+=(.*)$" % re.escape(name), cache, re.M)
    return match.group(1) if match else None


def sevenzip_source_dir(build):
    deps = read_cmake_setting(build, "JVT_DEPS_DIR") or "/var/cache/jvt-deps"
    text = (pathlib.Path(deps) / "deps.cmake").read_text()
    match = re.search(r'set\(JVT_7ZIP_SOURCE_DIR "([^"]+)"\)', text)
    if not match:
        sys.exit("no 7-Zip sources named in %s/deps.cmake: run scripts/setup.sh" % deps)
    return pathlib.Path(match.group(1))


def build_archiver(build):
    """7-Zip's standalone console archiver for Windows x64, made once per build tree with the
    archiver's own makefile; its objects stay in the build tree, the sources are only read."""
    bundle = sevenzip_source_dir(build) / "CPP" / "7zip" / "Bundles" / "Alone"
    out = build / "bench" / "7za"
    exe = out / "7za.exe"
    if exe.exists():
        return exe
    out.mkdir(parents=True, exist_ok=True)
    prefix = "x86_64-w64-mingw32-"
    jobs = len(os.sched_getaffinity(0))
    print("building 7-Zip's console archiver from %s ..." % bundle, flush=True)
    with open(out / "build.log", "w") as log:
        result = subprocess.run(["make", "-f", "makefile.gcc", "-j%d" % jobs, "O=%s" % out, "IS_MINGW=1",
                                 "MSYSTEM=1", "CC=%sgcc-posix" % prefix, "CXX=%sg++-posix" % prefix,
                                 "RC=%swindres" % prefix], cwd=bundle, stdout=log, stderr=subprocess.STDOUT)
    if result.returncode != 0 or not exe.exists():
        sys.exit("building the archiver failed: see %s" % (out / "build.log"))
    return exe


class Display:
    """One X server for the whole benchmark: the launcher's hidden window needs a display, and
    a server started per run would be timed with it."""

    def __init__(self):
        self.name = None
        self._server = None

    def __enter__(self):
        numbers = list(range(150, 251))
        random.shuffle(numbers)
        for number in numbers:
            if os.path.exists("/tmp/.X%d-lock" % number) or os.path.exists("/tmp/.X11-unix/X%d" % number):
                continue
            server = subprocess.Popen(["Xvfb", ":%d" % number, "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            deadline = time.monotonic() + XVFB_START_TIMEOUT_S
            while server.poll() is None and time.monotonic() < deadline:
                if os.path.exists("/tmp/.X11-unix/X%d" % number):
                    self.name, self._server = ":%d" % number, server
                    return self
                time.sleep(0.05)
            server.kill()
            server.wait()
        sys.exit("could not start Xvfb")

    def __exit__(self, *exc):
        self._server.terminate()
        self._server.wait()


class WinePrefix:
    """A prefix of the benchmark's own in the build tree (the tests' prefix may be busy), whose
    wineserver and desktop keep running for the whole benchmark, so that no run pays for
    starting them and the runs stay comparable.

    Wine starts its desktop process with the first window of a session and ends it about a
    second after the last window has gone: every launcher run (a windowed program, even with
    its window hidden) would pay 0.2 to 0.3 s for a new desktop that a Windows session always
    has, while the console archiver needs none. A small windowed program kept open holds the
    desktop."""

    def __init__(self, build, env):
        root = build / "bench" / "wine"
        (root / "home").mkdir(parents=True, exist_ok=True)
        self.env = dict(env, WINEPREFIX=str(root / "prefix"), HOME=str(root / "home"), WINEDEBUG="-all",
                        WINEARCH="win64", WINEDLLOVERRIDES="mscoree,mshtml=")
        self._desktop_holder = None

    def __enter__(self):
        # Creates the prefix if needed and lets that server end; the next one stays until it
        # is told to go.
        subprocess.run([WINE, "wineboot", "-i"], env=self.env, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        subprocess.run([WINESERVER, "-w"], env=self.env, check=True)
        subprocess.run([WINESERVER, "-p"], env=self.env, check=True)
        self._desktop_holder = subprocess.Popen([WINE, "notepad"], env=self.env, stdin=subprocess.DEVNULL,
                                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self._wait_for_desktop()
        return self

    def _wait_for_desktop(self):
        deadline = time.monotonic() + DESKTOP_START_TIMEOUT_S
        while time.monotonic() < deadline:
            if self._desktop_holder.poll() is not None:
                sys.exit("the desktop holder (notepad) ended with %d" % self._desktop_holder.returncode)
            if self._desktop_running():
                return
            time.sleep(0.1)
        sys.exit("Wine's desktop did not start within %d s" % DESKTOP_START_TIMEOUT_S)

    def _desktop_running(self):
        """Whether this prefix's desktop process runs (other prefixes may have theirs)."""
        wanted = ("WINEPREFIX=" + self.env["WINEPREFIX"]).encode()
        for entry in pathlib.Path("/proc").iterdir():
            if not entry.name.isdigit():
                continue
            try:
                command = (entry / "cmdline").read_bytes()
                if b"explorer.exe" in command and b"/desktop" in command:
                    if wanted in (entry / "environ").read_bytes().split(b"\0"):
                        return True
            except OSError:
                continue
        return False

    def __exit__(self, *exc):
        subprocess.run([WINESERVER, "-k"], env=self.env)
        if self._desktop_holder is not None:
            self._desktop_holder.wait()


def make_signing_key(folder):
    """A self-made code-signing certificate and its key, for this run only."""
    key, cert = folder / "sign-key.pem", folder / "sign-cert.pem"
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                    "/CN=Jvt Benchmark Signer", "-keyout", str(key), "-out", str(cert)], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return key, cert


def sign(package, signing_key):
    key, cert = signing_key
    signed = package.with_name("signed-" + package.name)
    subprocess.run(["osslsigncode", "sign", "-certs", str(cert), "-key", str(key), "-in", str(package),
                    "-out", str(signed)], check=True, stdout=subprocess.DEVNULL)
    signed.replace(package)


def median(values):
    return statistics.median(values) if values else float("nan")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--peer", choices=("archiver", "7zz"), default="archiver")
    parser.add_argument("--build", default=str(TOP / "build" / "x86_64"))
    parser.add_argument("--size-mib", type=int, default=1024, help="size of each LZMA2 shape")
    parser.add_argument("--ppmd-size-mib", type=int, default=256, help="size of the PPMd shape")
    parser.add_argument("--runs", type=int, default=5, help="paired runs per shape, after one warm-up pair")
    parser.add_argument("--signed", action="store_true", help="sign the packages, as shipped ones are")
    parser.add_argument("--keep", action="store_true", help="keep the scratch folder")
    args = parser.parse_args()

    build = pathlib.Path(args.build).resolve()
    launcher = build / "sfx" / "jvtsfx.exe"
    packsfx = build / "host" / "packsfx" / "packsfx"
    for needed in (launcher, packsfx):
        if not needed.exists():
            sys.exit("missing %s: run scripts/build.sh x86_64 first" % needed)
    archiver = build_archiver(build) if args.peer == "archiver" else None

    small_files = 20000
    shapes = (
        ("LZMA2, 200 large files", "LZMA2", 200, args.size_mib * MIB // 200),
        ("LZMA2, %d small files" % small_files, "LZMA2", small_files, args.size_mib * MIB // small_files),
        ("PPMd, %d small files" % small_files, "PPMd", small_files, args.ppmd_size_mib * MIB // small_files),
    )
    scratch = pathlib.Path(tempfile.mkdtemp(prefix="jvt-bench-", dir=build))
    signing_key = make_signing_key(scratch) if args.signed else None
    content = Content()
    if signing_key:
        print("packages signed with a certificate made for this run")
    print("%-26s %6s %10s %10s %7s %12s %12s" % ("archive", "files", "launcher", args.peer, "ratio",
                                                 "launcher MiB", "peer MiB"))
    print("%-26s %6s %10s %10s %7s %12s %12s" % ("", "", "[s]", "[s]", "median", "peak", "peak"))
    try:
        with Display() as display:
            with WinePrefix(build, dict(os.environ, DISPLAY=display.name)) as prefix:
                env = prefix.env
                for label, method, file_count, file_size in shapes:
                    case = scratch / re.sub(r"\W+", "-", label)
                    source = case / "source"
                    make_tree(source, file_count, file_size, content)
                    archive = case / "payload.7z"
                    subprocess.run(["7zz", "a", "-bd", "-y", "-m0=" + method, str(archive), "."], cwd=source,
                                   check=True, stdout=subprocess.DEVNULL)
                    shutil.rmtree(source)
                    package = case / "bench.exe"
                    config = case / "config.txt"
                    config.write_text("[main]\n")
                    subprocess.run([str(packsfx), "--launcher", str(launcher), "--config", str(config),
                                    "--archive", str(archive), "--output", str(package)], check=True)
                    if signing_key:
                        sign(package, signing_key)

                    out = case / "out"
                    ours = [WINE, str(package), "-x", windows_path(out), "-q"]
                    if archiver:
                        theirs = [WINE, str(archiver), "x", "-y", "-bd", "-o" + windows_path(out),
                                  windows_path(archive)]
                    else:
                        theirs = ["7zz", "x", "-y", "-bd", "-o" + str(out), str(archive)]
                    results = {"ours": [], "theirs": []}
                    for run in range(args.runs + 1):
                        for side, command in (("ours", ours), ("theirs", theirs)):
                            elapsed, peak = run_measured(command, env)
                            files = count_files(out)
                            shutil.rmtree(out)
                            if files != file_count:
                                sys.exit("%s extracted %d files, not %d" % (side, files, file_count))
                            if run > 0:
                                results[side].append((elapsed, peak))
                    ratios = [a[0] / b[0] for a, b in zip(results["ours"], results["theirs"])]
                    print("%-26s %6d %10.2f %10.2f %7.2f %12.0f %12.0f" % (
                        label, file_count, median([r[0] for r in results["ours"]]),
                        median([r[0] for r in results["theirs"]]), median(ratios),
                        median([r[1] for r in results["ours"]]) / KIB,
                        median([r[1] for r in results["theirs"]]) / KIB), flush=True)
                    shutil.rmtree(case)
    finally:
        if not args.keep:
            shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
