"""Runs a Windows program of the build tree in the harness's prefix at 144 DPI without visual
styles (made for the run, beside the tree's own) and ends with the program's exit code:
    run_in_classic_prefix.py PROGRAM [ARGS...]
For unit tests of code that takes another path there. The prefix ends with the program: its
desktop process lives on this run's display. Environment as for the end-to-end tests
(JVT_WINEPREFIX, JVT_WINE_HOME, JVT_RUNEXIT, PYTHONPATH to tests/e2e, DISPLAY)."""
import os
import subprocess
import sys
import tempfile

import jvt_e2e as e2e


def main(command):
    if not command:
        print(__doc__, file=sys.stderr)
        return 2
    prefix = e2e.private_prefix(e2e.HIGH_DPI_CLASSIC_PREFIX, e2e.HIGH_DPI_CLASSIC_REGISTRY)
    # The program writes into a file, shown when it has ended: Wine's lasting processes would
    # hold a pipe of CTest's open (see the harness).
    with e2e.Xvfb(), tempfile.TemporaryFile(dir=os.environ.get("JVT_TEST_TMP")) as output:
        env = dict(os.environ, **e2e.prefix_env(prefix))
        try:
            e2e.prepare_desktop(prefix)
            return subprocess.run([e2e.WINE64, *command], env=env, stdin=subprocess.DEVNULL, stdout=output,
                                  stderr=subprocess.STDOUT).returncode
        finally:
            e2e.remove_private_prefix(e2e.HIGH_DPI_CLASSIC_PREFIX)
            output.seek(0)
            sys.stdout.write(output.read().decode("utf-8", errors="replace"))


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
