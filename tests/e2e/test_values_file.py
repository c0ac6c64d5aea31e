"""The values file "SetupValues.dat": the identifiers filled into the launcher's resources and
the "--ph" code of the package's file name reach the setup program byte-exact, through the file
named after "-m"; no file when there is nothing to write; an "-m=" argument suppresses it."""
import unittest

import jvt_e2e as e2e

RUN_TIMEOUT_S = 120
CONFIG = "[main]\nProductName=Values test\nSetupFileName=setup.exe\nForwardResourceDataFromSFX=1\n"
IDENTIFIERS = {"ZBLID": "Grüße, id=1", "ZBLID2": "from the resource", "ZB_HARBENDOX_PHASH": "hash"}
PH_NAME = "Setup--phABCDEFGH12345678 (1).exe"


class ValuesFileTest(unittest.TestCase):
    def setUp(self):
        self._temp = e2e.TempDir()
        self.dir = self._temp.__enter__()
        self.addCleanup(self._temp.__exit__, None, None, None)
        self.archive = e2e.make_stub_archive(self.dir)
        self.report = self.dir / "report.txt"

    def run_package(self, package, *args):
        """What the installer received: its arguments and the values file's bytes (None when
        there was no file)."""
        if self.report.exists():
            self.report.unlink()
        env = {"LANG": "en_US.UTF-8", "LC_ALL": "en_US.UTF-8", "JVT_STUB_REPORT": str(self.report)}
        result = e2e.run_windows(package, ["-q", *args], env=env, timeout=RUN_TIMEOUT_S)
        self.assertEqual(0, result.code, result)
        report = e2e.read_stub_report(self.report)
        self.assertIsNotNone(report, "the installer did not run")
        values = e2e.report_values(report)
        arguments = [values["arg%d" % i] for i in range(1, int(values["argc"]))]
        data = values.get("valuesfile")
        return values, arguments, None if data in (None, "none") else bytes.fromhex(data)

    def test_identifiers_and_file_name_code_reach_the_installer(self):
        package = e2e.make_package(self.dir / "filled.exe", CONFIG, self.archive, identifiers=IDENTIFIERS)
        renamed = package.rename(self.dir / PH_NAME)

        values, arguments, data = self.run_package(renamed)
        folder = values["cwd"].rstrip("\\")
        self.assertEqual(["-m", folder + "\\SetupValues.dat", "-q"], arguments)
        # Ordinal name order; the file name's code replaces the resource's ZBLID2.
        expected = "ZBLID=Grüße, id=1\r\nZBLID2=ABCDEFGH12345678\r\nZB_HARBENDOX_PHASH=hash\r\n".encode("utf-8")
        self.assertEqual(expected, data)

        _, arguments, data = self.run_package(renamed, "-m=given")
        self.assertEqual(["-q", "-m=given"], arguments)
        self.assertIsNone(data)

    def test_nothing_to_write_gives_no_file_but_the_path(self):
        package = e2e.make_package(self.dir / "plain.exe", CONFIG, self.archive)
        values, arguments, data = self.run_package(package)
        self.assertEqual(["-m", values["cwd"].rstrip("\\") + "\\SetupValues.dat", "-q"], arguments)
        self.assertIsNone(data)


if __name__ == "__main__":
    unittest.main(verbosity=2)
