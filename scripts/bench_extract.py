#!/usr/bin/env python3
"""Benchmark: the launcher's extraction of a large archive against `7zz x` of the same archive,
in one run on this machine. Reports both wall times, their ratio (goal: at most 1.3, Wine
included) and the launcher's peak memory, once for a few files and once for many, to show
that memory does not grow with the number of files.

    scripts/bench_extract.py [--build build/x86_64] [--size-mib 1024] [--keep]

Needs a built x86_64 tree (scripts/build.sh x86_64). Not a test: it only prints figures.
"""
import argparse
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

TOP = pathlib.Path(__file__).resolve().parent.parent
KIB = 1024
MIB = 1024 * KIB


def make_tree(root, total_bytes, small_files):
    """Text-like and binary data: one part in many small files, the rest in a few large ones."""
    root.mkdir(parents=True)
    small_size = 4 * KIB
    seed = os.urandom(MIB)
    words = (b"installer payload extraction benchmark data " * 4096)[:MIB]
    for i in range(small_files):
        folder = root / ("small%03d" % (i // 500))
        folder.mkdir(exist_ok=True)
        (folder / ("f%05d.txt" % i)).write_bytes(words[(i * 97) % (MIB - small_size):][:small_size])
    remaining = total_bytes - small_files * small_size
    large_count = 4
    for i in range(large_count):
        with open(root / ("large%d.bin" % i), "wb") as f:
            left = remaining // large_count
            while left > 0:
                # Half compressible text, half random bytes, so that decoding does real work.
                chunk = (words if (left // MIB) % 2 else seed)[: min(MIB, left)]
                f.write(chunk)
                left -= len(chunk)


# Runs a command in a fresh Python process that reports the peak RSS of its own children, so
# each figure belongs to one command alone.
MEASURE = ("import resource, subprocess, sys\n"
           "subprocess.run(sys.argv[1:], check=True, stdin=subprocess.DEVNULL,"
           " stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)\n"
           "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)\n")


def timed(command, env=None):
    start = time.monotonic()
    result = subprocess.run([sys.executable, "-c", MEASURE, *command], env=env, check=True,
                            capture_output=True, text=True)
    elapsed = time.monotonic() - start
    return elapsed, int(result.stdout.split()[-1])


def windows_path(path):
    return "Z:" + str(path).replace("/", "\\")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=str(TOP / "build" / "x86_64"))
    parser.add_argument("--size-mib", type=int, default=1024)
    parser.add_argument("--keep", action="store_true", help="keep the scratch folder")
    args = parser.parse_args()

    build = pathlib.Path(args.build)
    launcher = build / "sfx" / "jvtsfx.exe"
    packsfx = build / "host" / "packsfx" / "packsfx"
    wine = build / "wine-run.sh"
    for needed in (launcher, packsfx, wine):
        if not needed.exists():
            sys.exit("missing %s: run scripts/build.sh x86_64 first" % needed)

    scratch = pathlib.Path(tempfile.mkdtemp(prefix="jvt-bench-", dir=build))
    env = dict(os.environ)
    env.pop("DISPLAY", None)  # silent runs need no display
    try:
        print("%-28s %10s %10s %7s %14s" % ("archive", "7zz x [s]", "launcher", "ratio", "peak RSS [MiB]"))
        for label, method, small_files in (("LZMA2, few files", "LZMA2", 200), ("LZMA2, many files", "LZMA2", 20000),
                                           ("PPMd, many files", "PPMd", 20000)):
            case = scratch / label.replace(", ", "-").replace(" ", "_")
            source = case / "source"
            make_tree(source, args.size_mib * MIB, small_files)
            archive = case / "payload.7z"
            subprocess.run(["7zz", "a", "-bd", "-y", "-m0=" + method, "-mx=3", str(archive), "."], cwd=source,
                           check=True, stdout=subprocess.DEVNULL)
            shutil.rmtree(source)
            package = case / "bench.exe"
            config = case / "config.txt"
            config.write_text("[main]\n")
            subprocess.run([str(packsfx), "--launcher", str(launcher), "--config", str(config), "--archive",
                            str(archive), "--output", str(package)], check=True)

            reference_out = case / "out-7zz"
            reference_s, _ = timed(["7zz", "x", "-bd", "-y", "-o" + str(reference_out), str(archive)])
            shutil.rmtree(reference_out)
            launcher_out = case / "out-launcher"
            launcher_s, peak_kib = timed([str(wine), str(package), "-x", windows_path(launcher_out), "-q"], env=env)
            files = sum(len(f) for _, _, f in os.walk(launcher_out))
            shutil.rmtree(launcher_out)
            peak = "%.0f" % (peak_kib / KIB)
            print("%-28s %10.2f %10.2f %7.2f %14s   (%d files)" % (label, reference_s, launcher_s,
                                                                 launcher_s / reference_s, peak, files))
            shutil.rmtree(case)
    finally:
        if not args.keep:
            shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
