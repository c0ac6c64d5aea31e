"""Runs a Windows program of the build tree in the harness's prefix at 144 DPI without visual
styles (made for the run, beside the tree's own) and ends with the program's exit code:
    run_in_classic_prefix.py PROGRAM [ARGS...]
For unit tests of code that takes another path there. The program runs through runexit, which
holds its desktop open while it runs. The prefix ends with the program: its desktop process
lives on this run's display. Environment as for the end-to-end tests (JVT_WINEPREFIX,
JVT_WINE_HOME, JVT_RUNEXIT, PYTHONPATH to tests/e2e, DISPLAY)."""
import sys

import jvt_e2e as e2e

# Bounds only a failure; CTest's own timeout for the entry is longer.
PROGRAM_TIMEOUT_S = 500


def main(command):
    if not command:
        print(__doc__, file=sys.stderr)
        return 2
    prefix = e2e.private_prefix(e2e.HIGH_DPI_CLASSIC_PREFIX, e2e.HIGH_DPI_CLASSIC_REGISTRY)
    with e2e.Xvfb():
        try:
            with e2e.start_windows(command[0], command[1:], prefix=prefix) as run:
                code = run.wait(PROGRAM_TIMEOUT_S)
                sys.stdout.write(run.result.stdout + run.result.stderr)
                # The Linux side reads only the low 8 bits of a Windows exit code.
                return 0 if code == 0 else 1
        finally:
            e2e.remove_private_prefix(e2e.HIGH_DPI_CLASSIC_PREFIX)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
