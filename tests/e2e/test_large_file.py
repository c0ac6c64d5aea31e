"""A file over 4 GiB (zeros, so the archive stays small): no size or progress figure of the
launcher may wrap at 32 bits."""
import os
import unittest

import jvt_e2e as e2e

SIZE = 4 * 1024 * 1024 * 1024 + 12345
CHUNK = 64 * 1024 * 1024


class LargeFileTest(unittest.TestCase):
    def test_file_over_four_gib(self):
        with e2e.TempDir() as folder:
            source = folder / "source"
            source.mkdir()
            with open(source / "zeros.bin", "wb") as f:
                f.truncate(SIZE)
            (source / "after.txt").write_text("after the large file\n")
            archive = e2e.make_archive(source, folder / "large.7z", ["-m0=LZMA2", "-mx=1"])
            os.remove(source / "zeros.bin")
            package = e2e.make_package(folder / "large.exe", "[main]\n", archive)
            out = folder / "out"
            env = {"JVT_RUNEXIT_TEMP": e2e.windows_path(folder)}
            result = e2e.run_windows(package, ["-x", e2e.windows_path(out), "-q"], env=env, timeout=900)
            self.assertEqual(0, result.code, result)
            extracted = out / "zeros.bin"
            self.assertEqual(SIZE, extracted.stat().st_size)
            with open(extracted, "rb") as f:
                while True:
                    chunk = f.read(CHUNK)
                    if not chunk:
                        break
                    self.assertEqual(chunk.count(0), len(chunk), "non-zero data in the large file")
            self.assertEqual("after the large file\n", (out / "after.txt").read_text())


if __name__ == "__main__":
    unittest.main(verbosity=2)
