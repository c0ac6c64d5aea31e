"""The launcher's length check: a package cut short or extended after packaging, signed with
osslsigncode or unsigned, is refused before anything is extracted; "-e" skips the check. The
32-bit launcher's file is also checked as data here (its runs are in test_shipping.py)."""
import os
import pathlib
import re
import subprocess
import unittest

import jvt_e2e as e2e

SFX_E_EXTRACT = 0x20001004
RUN_TIMEOUT_S = 120
BAD_ARCHIVE = "The setup file is corrupted. If you downloaded this file from the internet, please download it again."
NO_RECORD = "Resource _ZBL_VERIFY is not found."
CONFIG = "[main]\nProductName=Length test\nSetupFileName=setup.exe\n"
# The record's name in the resource section: a counted UTF-16 string (11 characters).
RECORD_NAME = b"\x0b\x00" + "_ZBL_VERIFY".encode("utf-16-le")
CHECK_LINE = re.compile(r"outcome=(\w+) recorded=(-?\d+) actual=(-?\d+)")


def log_of(result):
    return result.stdout + result.stderr


class OwnFileTestCase(unittest.TestCase):
    """A scratch folder with the stub installer as setup.exe in an archive, a private TEMP, and
    a self-made code-signing certificate."""

    @classmethod
    def setUpClass(cls):
        cls._temp = e2e.TempDir()
        cls.dir = cls._temp.__enter__()
        cls.archive = e2e.make_stub_archive(cls.dir)
        cls.key, cls.cert = cls.dir / "key.pem", cls.dir / "cert.pem"
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                        "-subj", "/CN=Jvt Test Signer", "-keyout", str(cls.key), "-out", str(cls.cert)],
                       check=True, capture_output=True)

    @classmethod
    def tearDownClass(cls):
        cls._temp.__exit__(None, None, None)

    def setUp(self):
        self.temp = self.dir / ("temp-" + self.id().rsplit(".", 1)[-1])
        self.temp.mkdir()
        self.report = self.dir / "report.txt"

    def package(self, name, launcher=None):
        return e2e.make_package(self.dir / name, CONFIG, self.archive, launcher=launcher)

    def sign(self, package, name):
        signed = self.dir / name
        subprocess.run(["osslsigncode", "sign", "-certs", str(self.cert), "-key", str(self.key),
                        "-in", str(package), "-out", str(signed)], check=True, capture_output=True)
        return signed

    def changed(self, package, name, data):
        path = self.dir / name
        path.write_bytes(data(package.read_bytes()))
        return path

    def run_quiet(self, package, *args):
        if self.report.exists():
            self.report.unlink()
        env = {"LANG": "en_US.UTF-8", "LC_ALL": "en_US.UTF-8", "JVT_STUB_REPORT": str(self.report),
               "JVT_RUNEXIT_TEMP": e2e.windows_path(self.temp)}
        return e2e.run_windows(package, ["-q", *args], env=env, timeout=RUN_TIMEOUT_S)

    def assert_refused(self, result, *texts):
        self.assertEqual(SFX_E_EXTRACT, result.code, result)
        for text in texts:
            self.assertIn(text, log_of(result))
        self.assertFalse(self.report.exists(), "the installer ran")
        self.assertEqual([], os.listdir(self.temp), "something was extracted")


class LengthCheckTest(OwnFileTestCase):
    def test_signed_package_runs_and_one_byte_more_is_refused(self):
        signed = self.sign(self.package("unsigned.exe"), "signed.exe")
        result = self.run_quiet(signed)
        self.assertEqual(0, result.code, result)
        self.assertIsNotNone(e2e.read_stub_report(self.report), "the installer did not run")

        size = signed.stat().st_size
        longer = self.changed(signed, "signed_longer.exe", lambda data: data + b"x")
        self.assert_refused(self.run_quiet(longer), BAD_ARCHIVE, "Expected file size: %d" % size,
                            "Actual file size: %d" % (size + 1))

    def test_unsigned_package_cut_short_or_without_record_is_refused(self):
        package = self.package("package.exe")
        size = package.stat().st_size
        shorter = self.changed(package, "shorter.exe", lambda data: data[:-1])
        self.assert_refused(self.run_quiet(shorter), BAD_ARCHIVE, "Expected file size: %d" % size,
                            "Actual file size: %d" % (size - 1))

        def rename_record(data):
            self.assertEqual(1, data.count(RECORD_NAME))
            return data.replace(RECORD_NAME, RECORD_NAME[:-2] + "X".encode("utf-16-le"))
        self.assert_refused(self.run_quiet(self.changed(package, "no_record.exe", rename_record)), NO_RECORD)

    def test_other_archive_skips_the_check(self):
        damaged = self.changed(self.package("package.exe"), "damaged.exe", lambda data: data + b"x")
        result = self.run_quiet(damaged, "-e", e2e.windows_path(self.archive))
        self.assertEqual(0, result.code, result)
        self.assertIsNotNone(e2e.read_stub_report(self.report), "the installer did not run")


class ShippingLauncherTest(OwnFileTestCase):
    """The i686 launcher is a PE32 file: its signature's directory lies elsewhere than in the
    64-bit one's headers."""

    def check(self, path):
        result = e2e.run_windows(os.environ["JVT_FILELENGTHCHECK"], [e2e.windows_path(path)], timeout=RUN_TIMEOUT_S)
        match = CHECK_LINE.search(result.stdout)
        self.assertIsNotNone(match, result)
        return match.group(1), int(match.group(2)), int(match.group(3))

    def test_32_bit_launcher_records_its_length_signed_and_unsigned(self):
        launcher = pathlib.Path(os.environ.get("JVT_LAUNCHER_I686", ""))
        if not launcher.is_file():
            e2e.skip_or_fail(self, "no i686 launcher at %s (scripts/build.sh i686)" % launcher)
        unsigned = self.package("unsigned32.exe", launcher=str(launcher))
        signed = self.sign(unsigned, "signed32.exe")
        size, signed_size = unsigned.stat().st_size, signed.stat().st_size
        cases = [
            (unsigned, ("Match", size, size)),
            (self.changed(unsigned, "shorter32.exe", lambda data: data[:-1]), ("Mismatch", size, size - 1)),
            (signed, ("Match", signed_size, signed_size)),
            (self.changed(signed, "longer32.exe", lambda data: data + b"x"), ("Mismatch", signed_size, signed_size + 1)),
        ]
        for path, expected in cases:
            with self.subTest(path.name):
                self.assertEqual(expected, self.check(path))


if __name__ == "__main__":
    unittest.main(verbosity=2)
