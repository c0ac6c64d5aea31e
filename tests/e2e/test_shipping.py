"""The cases every build of the launcher must pass, the shipping 32-bit one included, which runs
them under emulation (about a minute for each 32-bit process): an installation that hands back
the installer's exit code, a Windows Installer package, a damaged package, an extract-only
run, a package changed after packaging, and a package with a password answered rightly,
wrongly or cancelled. The helpers (runexit, the stub installer) may be 64-bit; the launcher is
the build's own. The right password is given for an archive without filters only: under the
emulator a 32-bit process faults when several threads start at once (see the README)."""
import os
import shutil
import unittest

import jvt_e2e as e2e

SFX_E_EXTRACT = 0x20001004
USER_EXIT = 1602
REBOOT_REQUIRED = 3010
# A 32-bit process takes about a minute under emulation; a Windows Installer run has two more.
RUN_TIMEOUT_S = 900
# The password dialog shows once the 32-bit launcher has started (minutes on a busy machine);
# after the answer only the key derivation and the end of the run are left.
DIALOG_TIMEOUT_S = 600
ANSWERED_TIMEOUT_S = 300
PASSWORD = "Secret1"
ENGLISH = {"LANG": "en_US.UTF-8", "LC_ALL": "en_US.UTF-8"}


class ShippingTest(unittest.TestCase):
    def setUp(self):
        temp_dir = e2e.TempDir()
        self.dir = temp_dir.__enter__()
        self.addCleanup(temp_dir.__exit__, None, None, None)
        self.payload = self.dir / "payload"
        (self.payload / "data").mkdir(parents=True)
        (self.payload / "data" / "readme.txt").write_text("payload\n")
        # The launcher's own temporary folder: what it leaves behind shows there.
        self.temp = self.dir / "temp"
        self.temp.mkdir()
        self.report = self.dir / "report.txt"

    def package(self, config):
        archive = e2e.make_archive(self.payload, self.dir / "payload.7z")
        return e2e.make_package(self.dir / "shipping.exe", config, archive)

    def env(self):
        return dict(ENGLISH, JVT_RUNEXIT_TEMP=e2e.windows_path(self.temp), JVT_STUB_REPORT=str(self.report))

    def run_package(self, package, args):
        return e2e.run_windows(package, args, env=self.env(), timeout=RUN_TIMEOUT_S)

    def answer_password(self, password, archive_switches=()):
        """Runs an installation whose archive has a password with -q (the dialog shows at every
        level) and types the password with Enter, or presses Escape when password is None."""
        shutil.copy(e2e.stub_path(), self.payload / "setup.exe")
        archive = e2e.make_archive(self.payload, self.dir / "payload.7z", ["-p" + PASSWORD, *archive_switches])
        package = e2e.make_package(self.dir / "shipping.exe", "[main]\nSetupFileName=setup.exe\n", archive)
        # A display of its own, so that the keys reach no other test's window (the two builds'
        # tests share one display), and so a prefix of its own: Wine's desktop process lives on
        # the display of the prefix's first program, and must not outlive this one.
        prefix_name = "shipping-" + self._testMethodName
        prefix = e2e.private_prefix(prefix_name)
        with e2e.Xvfb(own_display=True):
            try:
                with e2e.start_windows(package, ["-q"], env=self.env(), prefix=prefix) as run:
                    e2e.answer_password(run, password, DIALOG_TIMEOUT_S)
                    run.wait(ANSWERED_TIMEOUT_S)
                    return run.result
            finally:
                e2e.remove_private_prefix(prefix_name)

    def assert_temp_is_clean(self):
        self.assertEqual([], sorted(os.listdir(self.temp)), "the launcher left files in its temporary folder")

    def test_installation_passes_the_installers_exit_code_through(self):
        shutil.copy(e2e.stub_path(), self.payload / "setup.exe")
        (self.payload / "stub_exit_code.txt").write_text(str(REBOOT_REQUIRED))
        package = self.package('[main]\nSetupFileName=setup.exe\nSetupParams=/param "with blank"\n')
        result = self.run_package(package, ["-q"])
        self.assertEqual(REBOOT_REQUIRED, result.code, result)
        report = e2e.read_stub_report(self.report)
        self.assertIsNotNone(report, "the installer did not run")
        self.assertIn(("arg1", "/param"), report)
        self.assertIn(("arg2", "with blank"), report)
        self.assertIn(("file", "data\\readme.txt"), report)
        self.assert_temp_is_clean()

    def test_windows_installer_package_is_installed(self):
        shutil.rmtree(self.payload)
        self.payload.mkdir()
        product = e2e.make_msi(self.dir, self.payload / "product.msi", "ShippingProduct", arch="x86")
        installed = e2e.fresh_install_targets(product, "x86")
        result = self.run_package(self.package("[main]\nSetupFileName=product.msi\nSetupParams=/qn\n"), ["-q"])
        self.assertEqual(0, result.code, result)
        self.assertTrue(any(path.exists() for path in installed), "msiexec did not install the product")
        self.assert_temp_is_clean()

    def test_damaged_package_fails_cleanly(self):
        shutil.copy(e2e.stub_path(), self.payload / "setup.exe")
        (self.payload / "data" / "text.txt").write_text("line of text\n" * 20000)
        package = self.package("[main]\nSetupFileName=setup.exe\n")
        data = bytearray(package.read_bytes())
        archive_size = (self.dir / "payload.7z").stat().st_size
        # The packed data of the archive, after its start header.
        middle = len(data) - archive_size // 2
        data[middle:middle + 16] = bytes(b ^ 0xFF for b in data[middle:middle + 16])
        package.write_bytes(data)
        result = self.run_package(package, ["-q"])
        self.assertEqual(SFX_E_EXTRACT, result.code, result)
        self.assertFalse(self.report.exists(), "the installer of a damaged package ran")
        self.assert_temp_is_clean()

    def test_extract_only_writes_the_files_and_ends_with_zero(self):
        (self.payload / "data" / "second.bin").write_bytes(bytes(range(256)) * 1000)
        out = self.dir / "out"
        result = self.run_package(self.package("[main]\n"), ["-x", e2e.windows_path(out), "-q"])
        self.assertEqual(0, result.code, result)
        self.assertEqual("payload\n", (out / "data" / "readme.txt").read_text())
        self.assertEqual(bytes(range(256)) * 1000, (out / "data" / "second.bin").read_bytes())
        self.assert_temp_is_clean()

    def test_package_extended_after_packaging_is_refused(self):
        shutil.copy(e2e.stub_path(), self.payload / "setup.exe")
        package = self.package("[main]\nSetupFileName=setup.exe\n")
        package.write_bytes(package.read_bytes() + b"\0" * 512)
        result = self.run_package(package, ["-q"])
        self.assertEqual(SFX_E_EXTRACT, result.code, result)
        self.assertFalse(self.report.exists(), "the installer of a changed package ran")
        self.assert_temp_is_clean()

    def test_right_password_runs_the_installer(self):
        (self.payload / "stub_exit_code.txt").write_text(str(REBOOT_REQUIRED))
        # No filters (no BCJ for setup.exe): one folder, so one coder thread starts after the
        # answer; several at once fault a 32-bit process under the emulator (see the README).
        result = self.answer_password(PASSWORD, ["-mf=off"])
        self.assertEqual(REBOOT_REQUIRED, result.code, result)
        report = e2e.read_stub_report(self.report)
        self.assertIsNotNone(report, "the installer did not run")
        self.assertIn(("file", "data\\readme.txt"), report)
        self.assert_temp_is_clean()

    def test_wrong_password_fails_as_a_damaged_archive(self):
        result = self.answer_password("Wrong1")
        self.assertEqual(SFX_E_EXTRACT, result.code, result)
        self.assertFalse(self.report.exists(), "the installer ran after a wrong password")
        self.assert_temp_is_clean()

    def test_cancelled_password_ends_as_cancelled(self):
        result = self.answer_password(None)
        self.assertEqual(USER_EXIT, result.code, result)
        self.assertFalse(self.report.exists(), "the installer ran without a password")
        self.assert_temp_is_clean()


if __name__ == "__main__":
    unittest.main(verbosity=2)
