"""A package installs end to end: the launcher extracts its archive into a fresh folder under
the user's temporary folder, starts the installer there with its command line, waits for it,
removes the folder and returns the installer's exit code."""
import os
import shutil
import unittest

import jvt_e2e as e2e

SFX_E_EXTRACT = 0x20001004
RUN_TIMEOUT_S = 180
CONFIG = '[main]\nProductName=Install test\nSetupFileName=setup.exe\nSetupParams=/param "with blank"\n'


def report_args(report):
    values = e2e.report_values(report)
    return [values["arg%d" % i] for i in range(1, int(values["argc"]))]


def report_files(report):
    return sorted(value for key, value in report if key == "file")


class InstallTestCase(unittest.TestCase):
    """A scratch folder with the stub installer as setup.exe, a private TEMP for the launcher
    (so the folder it leaves behind, if any, is the test's own) and the report path."""

    def setUp(self):
        self._temp = e2e.TempDir()
        self.dir = self._temp.__enter__()
        self.payload = self.dir / "payload"
        (self.payload / "data" / "empty folder").mkdir(parents=True)
        shutil.copy(e2e.stub_path(), self.payload / "setup.exe")
        (self.payload / "data" / "readme.txt").write_text("payload\n")
        self.temp = self.dir / "temp"
        self.temp.mkdir()
        self.report = self.dir / "report.txt"

    def tearDown(self):
        self._temp.__exit__(None, None, None)

    def env(self, **extra):
        env = {"LANG": "en_US.UTF-8", "LC_ALL": "en_US.UTF-8", "JVT_STUB_REPORT": str(self.report),
               "JVT_RUNEXIT_TEMP": e2e.windows_path(self.temp)}
        env.update(extra)
        return env

    def package(self, config=CONFIG, switches=(), name="setup_pkg.exe"):
        archive = e2e.make_archive(self.payload, self.dir / "payload.7z", switches)
        return e2e.make_package(self.dir / name, config, archive)

    def run_package(self, package, args, timeout=RUN_TIMEOUT_S, **env):
        return e2e.run_windows(package, list(args), env=self.env(**env), timeout=timeout)

    def assert_temp_is_clean(self):
        self.assertEqual([], sorted(os.listdir(self.temp)), "the launcher left files in its temporary folder")


class InstallationTest(InstallTestCase):
    def test_levels_pass_the_command_line_and_the_exit_code(self):
        cases = [(["-q"], 0), (["-qm"], 3010), (["-qb"], 1603), ([], 0)]
        for args, code in cases:
            with self.subTest(args=args, code=code):
                (self.payload / "stub_exit_code.txt").write_text(str(code))
                if self.report.exists():
                    self.report.unlink()
                with e2e.Xvfb():
                    result = self.run_package(self.package(), args)
                self.assertEqual(code, result.code, result)
                report = e2e.read_stub_report(self.report)
                self.assertIsNotNone(report, "the installer did not run")
                values = e2e.report_values(report)
                self.assertEqual(["/param", "with blank", *args], report_args(report))
                folder = values["cwd"].rstrip("\\")
                self.assertRegex(folder, r"\\zbl[a-z0-9]{8}$")
                self.assertEqual((folder + "\\setup.exe").lower(), values["exe"].lower())
                self.assertIn("data\\readme.txt", report_files(report))
                self.assert_temp_is_clean()

    def test_extract_dir_placeholder_and_forwarded_arguments(self):
        config = '[main]\nSetupFileName=[ExtractDir]setup.exe\nSetupParams=/dir "[ExtractDir]data"\n'
        result = self.run_package(self.package(config), ["-q", "extra arg", "/QB"])
        self.assertEqual(0, result.code, result)
        report = e2e.read_stub_report(self.report)
        args = report_args(report)
        folder = e2e.report_values(report)["cwd"].rstrip("\\")
        self.assertEqual(["/dir", folder + "\\data", "-q", "extra arg", "/QB"], args)

    def test_missing_setup_program_fails_with_the_launch_error(self):
        config = "[main]\nSetupFileName=nothere.exe\n"
        result = self.run_package(self.package(config), ["-q"])
        self.assertEqual(0x20001005, result.code, result)
        self.assert_temp_is_clean()


class WindowsInstallerTest(InstallTestCase):
    def test_msi_package_is_installed_through_msiexec(self):
        shutil.rmtree(self.payload)
        self.payload.mkdir()
        product = e2e.make_msi(self.dir, self.payload / "product.msi", "E2EProduct")
        config = "[main]\nSetupFileName=product.msi\nSetupParams=/qn\n"
        installed = e2e.fresh_install_targets(product, "x64")
        result = self.run_package(self.package(config), ["-q"])
        self.assertEqual(0, result.code, result)
        self.assertTrue(any(path.exists() for path in installed), "msiexec did not install the product")
        self.assert_temp_is_clean()


if __name__ == "__main__":
    unittest.main(verbosity=2)
