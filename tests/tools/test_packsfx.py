"""Tests of the packaging tool packsfx.

Environment: PACKSFX (the tool), JVT_CONFIG_KEY (its built-in key, 32 hex digits), LAUNCHER (a
launcher exe carrying a zero-filled 8-byte RCDATA resource "_ZBL_VERIFY"; the cases that need
it are skipped when it is unset).
"""
import os
import shutil
import struct
import subprocess
import tempfile
import unittest

START_MARKER = b";!@Install@!UTF-8!"
END_MARKER = b";!@InstallEnd@!"
IV_SIZE = 16
AES_BLOCK = 16
RECORD_NAME = "_ZBL_VERIFY"
RT_RCDATA = 10
SEVEN_ZIP_SIGNATURE = bytes([0x37, 0x7A, 0xBC, 0xAF, 0x27, 0x1C])
# A small archive: a valid 7z signature header is all packsfx looks at; the rest is carried as is.
ARCHIVE_BYTES = SEVEN_ZIP_SIGNATURE + bytes([0, 4]) + bytes(range(256)) * 3
OTHER_KEY = "00112233445566778899aabbccddeeff"
TIMEOUT_S = 60

PACKSFX = os.environ.get("PACKSFX")
CONFIG_KEY = os.environ.get("JVT_CONFIG_KEY")
LAUNCHER = os.environ.get("LAUNCHER")
needs_launcher = unittest.skipUnless(LAUNCHER, "LAUNCHER is not set")


def setUpModule():
    if not PACKSFX or not CONFIG_KEY:
        raise RuntimeError("set PACKSFX and JVT_CONFIG_KEY")


class PeRecord:
    """Where an RCDATA resource (the length record unless named) and the fields the error cases
    damage lie, found independently of packsfx by walking the PE headers and the resource tree."""

    def __init__(self, image, name=RECORD_NAME, size=8):
        u16 = lambda at: struct.unpack_from("<H", image, at)[0]
        u32 = lambda at: struct.unpack_from("<I", image, at)[0]
        pe = u32(0x3C)
        assert image[pe:pe + 4] == b"PE\0\0"
        sections_count, optional_size = u16(pe + 6), u16(pe + 20)
        optional = pe + 24
        directories = optional + (112 if u16(optional) == 0x20B else 96)
        self.security_field = directories + 4 * 8
        sections = [struct.unpack_from("<III", image, optional + optional_size + 40 * i + 12)
                    for i in range(sections_count)]

        def offset(rva):
            for address, raw_size, raw_pointer in sections:
                if address <= rva < address + raw_size:
                    return raw_pointer + rva - address
            raise AssertionError("RVA %#x outside the sections" % rva)

        root = u32(directories + 2 * 8)

        def entries(directory):
            at = offset(root + directory)
            count = u16(at + 12) + u16(at + 14)
            return [(u32(at + 16 + 8 * i), u32(at + 20 + 8 * i)) for i in range(count)]

        def name_of(name):
            if not name & 0x80000000:
                return None
            at = offset(root + (name & 0x7FFFFFFF))
            return image[at + 2:at + 2 + 2 * u16(at)].decode("utf-16-le"), at

        types = [target for name, target in entries(0) if name == RT_RCDATA]
        named = [(name_of(name), target) for name, target in entries(types[0] & 0x7FFFFFFF)]
        (_, self.name_field), target = next(n for n in named if n[0] and n[0][0] == name)
        language_target = entries(target & 0x7FFFFFFF)[0][1]
        self.data_entry = offset(root + language_target)
        self.size_field = self.data_entry + 4
        self.data = offset(u32(self.data_entry))
        assert u32(self.size_field) == size


def decipher(key_hex, iv, cipher_text, padding=True):
    command = ["openssl", "enc", "-d", "-aes-128-cbc", "-K", key_hex, "-iv", iv.hex()]
    if not padding:
        command.append("-nopad")
    return subprocess.run(command, input=cipher_text, capture_output=True, timeout=TIMEOUT_S)


class PackageTestBase(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="packsfx-test-")
        self.addCleanup(shutil.rmtree, self.dir)
        if LAUNCHER:
            with open(LAUNCHER, "rb") as f:
                self.launcher_bytes = f.read()
            self.launcher = self.write("launcher.exe", self.launcher_bytes)
        self.archive = self.write("archive.7z", ARCHIVE_BYTES)
        self.config = self.write("config.txt", "[Setup]\nTitle=Test\n".encode())
        self.output = os.path.join(self.dir, "package.exe")

    def write(self, name, data):
        path = os.path.join(self.dir, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def pack(self, launcher=None, config=None, archive=None, output=None, extra=()):
        args = [PACKSFX,
                "--launcher", launcher or self.launcher,
                "--config", config or self.config,
                "--archive", archive or self.archive,
                "--output", output or self.output, *extra]
        return subprocess.run(args, capture_output=True, text=True, timeout=TIMEOUT_S)

    def read_output(self):
        with open(self.output, "rb") as f:
            return f.read()

    def split_package(self, package):
        """(launcher part, IV, cipher text, archive part), checking the markers on the way."""
        size = len(self.launcher_bytes)
        self.assertEqual(package[size:size + len(START_MARKER)], START_MARKER)
        block_start = size + len(START_MARKER)
        end = package.index(END_MARKER, block_start + IV_SIZE)
        block = package[block_start:end]
        return package[:size], block[:IV_SIZE], block[IV_SIZE:], package[end + len(END_MARKER):]


@needs_launcher
class PackageLayoutTest(PackageTestBase):
    def test_package_is_launcher_block_and_archive_with_length_recorded(self):
        result = self.pack()
        self.assertEqual(result.returncode, 0, result.stderr)
        package = self.read_output()
        launcher_part, iv, cipher_text, archive_part = self.split_package(package)

        self.assertEqual(archive_part, ARCHIVE_BYTES)
        self.assertEqual(len(cipher_text) % AES_BLOCK, 0)
        record = PeRecord(self.launcher_bytes).data
        self.assertEqual(launcher_part[record:record + 8], struct.pack("<Q", len(package)))
        # Nothing else of the launcher changes.
        self.assertEqual(launcher_part[:record] + bytes(8) + launcher_part[record + 8:], self.launcher_bytes)
        self.assertEqual(self.launcher_bytes[record:record + 8], bytes(8))

    def test_block_deciphers_to_the_configuration_with_pkcs7_padding(self):
        texts = {
            "empty": b"",
            "one byte short of a block": b"a" * (AES_BLOCK - 1),
            "whole block": b"b" * AES_BLOCK,
            "utf-8 with bom and crlf": "\ufeff[Setup]\r\nTitle=\"Grüße – 安装\"\r\n; note\n".encode(),
        }
        for label, text in texts.items():
            with self.subTest(label):
                config = self.write("config.txt", text)
                result = self.pack(config=config)
                self.assertEqual(result.returncode, 0, result.stderr)
                _, iv, cipher_text, _ = self.split_package(self.read_output())

                self.assertEqual(len(cipher_text), (len(text) // AES_BLOCK + 1) * AES_BLOCK)
                plain = decipher(CONFIG_KEY, iv, cipher_text)
                self.assertEqual(plain.returncode, 0, plain.stderr)
                self.assertEqual(plain.stdout, text)
                # The launcher takes the padding count from the last byte alone.
                raw = decipher(CONFIG_KEY, iv, cipher_text, padding=False).stdout
                count = raw[-1]
                self.assertTrue(1 <= count <= AES_BLOCK)
                self.assertEqual(raw[-count:], bytes([count]) * count)

    def test_each_package_gets_a_fresh_iv(self):
        ivs = set()
        for _ in range(2):
            self.assertEqual(self.pack().returncode, 0)
            ivs.add(self.split_package(self.read_output())[1])
        self.assertEqual(len(ivs), 2)

    def test_key_option_overrides_the_built_in_key(self):
        result = self.pack(extra=["--key", OTHER_KEY.upper()])
        self.assertEqual(result.returncode, 0, result.stderr)
        _, iv, cipher_text, _ = self.split_package(self.read_output())
        with open(self.config, "rb") as f:
            text = f.read()
        self.assertEqual(decipher(OTHER_KEY, iv, cipher_text).stdout, text)
        self.assertNotEqual(decipher(CONFIG_KEY, iv, cipher_text).stdout, text)

    def test_identifiers_are_filled_in_place(self):
        values = {"ZBLID": "Grüße".encode(), "ZBLID2": b"x" * 256, "ZB_HARBENDOX_PHASH": b"0123456789abcdef" * 2 + b"ab"}
        sizes = {"ZBLID": 256, "ZBLID2": 256, "ZB_HARBENDOX_PHASH": 34}
        args = []
        for name, value in values.items():
            args += ["--id", b"%s=%s" % (name.encode(), value)]
        args += ["--id", "ZBLID=replaced by the next", "--id", "ZBLID=" + "Grüße"]
        result = self.pack(extra=args)
        self.assertEqual(result.returncode, 0, result.stderr)
        launcher_part = self.split_package(self.read_output())[0]

        expected = bytearray(self.launcher_bytes)
        record = PeRecord(self.launcher_bytes).data
        expected[record:record + 8] = launcher_part[record:record + 8]
        for name, value in values.items():
            data = PeRecord(self.launcher_bytes, name, sizes[name]).data
            self.assertEqual(self.launcher_bytes[data:data + sizes[name]], bytes(sizes[name]))
            expected[data:data + sizes[name]] = value + bytes(sizes[name] - len(value))
        self.assertEqual(bytes(expected), launcher_part)

    def test_existing_output_is_replaced_on_success_and_kept_on_failure(self):
        self.write("package.exe", b"old package")
        bad_archive = self.write("bad.7z", b"not an archive")
        self.assertNotEqual(self.pack(archive=bad_archive).returncode, 0)
        self.assertEqual(self.read_output(), b"old package")
        self.assertEqual(self.pack().returncode, 0)
        self.assertTrue(self.read_output().startswith(self.launcher_bytes[:2]))
        self.assertEqual(sorted(os.listdir(self.dir)),
                         ["archive.7z", "bad.7z", "config.txt", "launcher.exe", "package.exe"])


class ErrorTest(PackageTestBase):
    def assert_fails(self, result, exit_code, *message_parts):
        self.assertEqual(result.returncode, exit_code, result.stderr)
        for part in message_parts:
            self.assertIn(part, result.stderr)
        self.assertFalse(os.path.exists(self.output), "a failed run left an output file")
        leftovers = [n for n in os.listdir(self.dir) if n.startswith("package.exe")]
        self.assertEqual(leftovers, [], "a failed run left a temporary file")

    def run_with(self, args):
        return subprocess.run([PACKSFX, *args], capture_output=True, text=True, timeout=TIMEOUT_S)

    def test_usage_errors(self):
        launcher = self.write("fake.exe", b"MZ")  # never read: usage is checked first
        full = ["--launcher", launcher, "--config", self.config, "--archive", self.archive, "--output", self.output]
        cases = [
            ("no arguments", [], "missing --launcher"),
            ("output missing", full[:-2], "missing --output"),
            ("option without value", full + ["--key"], "--key needs a value"),
            ("unknown option", full + ["--verbose"], "unknown argument \"--verbose\""),
            ("key too short", full + ["--key", OTHER_KEY[:-1]], "32 hexadecimal digits"),
            ("key not hex", full + ["--key", "g" + OTHER_KEY[1:]], "32 hexadecimal digits"),
        ]
        for label, args, message in cases:
            with self.subTest(label):
                self.assert_fails(self.run_with(args), 2, message, "usage:")

    def test_input_file_errors(self):
        missing = os.path.join(self.dir, "missing.exe")
        not_pe = self.write("notes.exe", b"just text, not an executable")
        short_mz = self.write("short.exe", b"MZ\x90\x00")
        cases = [
            ("missing launcher", dict(launcher=missing), [missing, "cannot open"]),
            ("launcher is a folder", dict(launcher=self.dir), [self.dir, "not a regular file"]),
            ("launcher not a PE file", dict(launcher=not_pe), [not_pe, "not a PE file"]),
            ("launcher cut after MZ", dict(launcher=short_mz), [short_mz, "not a PE file"]),
        ]
        for label, files, message in cases:
            with self.subTest(label):
                files.setdefault("launcher", not_pe)
                self.assert_fails(self.pack(**files), 1, *message)

    @needs_launcher
    def test_launcher_record_errors(self):
        record = PeRecord(self.launcher_bytes)

        def damaged(name, field, value):
            data = bytearray(self.launcher_bytes)
            data[field:field + len(value)] = value
            return self.write(name, bytes(data))

        cases = [
            ("no _ZBL_VERIFY resource",
             damaged("unnamed.exe", record.name_field + 2, "_ZBL_VERIFX".encode("utf-16-le")),
             "no RCDATA resource \"_ZBL_VERIFY\""),
            ("_ZBL_VERIFY of 16 bytes", damaged("long.exe", record.size_field, struct.pack("<I", 16)),
             "of 16 bytes"),
            ("_ZBL_VERIFY of 4 bytes", damaged("short.exe", record.size_field, struct.pack("<I", 4)),
             "of 4 bytes"),
            ("already signed", damaged("signed.exe", record.security_field, struct.pack("<II", 0x4000, 0x100)),
             "already signed"),
        ]
        for label, launcher, message in cases:
            with self.subTest(label):
                self.assert_fails(self.pack(launcher=launcher), 1, launcher, message)

    @needs_launcher
    def test_identifier_errors(self):
        cases = [
            ("value too long", "ZB_HARBENDOX_PHASH=" + "h" * 35, 1, "is 35 bytes; its resource holds 34"),
            ("no such resource", "ZBLX=1", 1, "has no identifier resource \"ZBLX\""),
            ("not an identifier name", "_ZBL_VERIFY=1", 1, "is not an identifier name"),
            ("lower-case prefix", "zblid=1", 1, "is not an identifier name"),
            ("not UTF-8", b"ZBLID=\xff", 1, "not valid UTF-8"),
            ("no value", "ZBLID", 2, "--id needs NAME=VALUE"),
        ]
        for label, identifier, exit_code, message in cases:
            with self.subTest(label):
                self.assert_fails(self.pack(extra=["--id", identifier]), exit_code, message)

    @needs_launcher
    def test_content_errors(self):
        cases = [
            ("archive not 7z", dict(archive=self.write("zip.7z", b"PK\x03\x04" + bytes(40))), "not a 7z archive"),
            ("archive shorter than a signature", dict(archive=self.write("tiny.7z", SEVEN_ZIP_SIGNATURE[:5])),
             "not a 7z archive"),
            ("missing archive", dict(archive=os.path.join(self.dir, "none.7z")), "cannot open"),
            ("missing config", dict(config=os.path.join(self.dir, "none.txt")), "cannot open"),
            ("config in latin-1", dict(config=self.write("latin1.txt", "Title=Grüße\n".encode("latin-1"))),
             "not valid UTF-8 (at byte 8)"),
            ("config with an overlong slash", dict(config=self.write("overlong.txt", b"a=\xc0\xaf")), "not valid UTF-8"),
            ("config with a surrogate", dict(config=self.write("surrogate.txt", b"a=\xed\xa0\x80")), "not valid UTF-8"),
            ("config cut inside a character", dict(config=self.write("cut.txt", b"a=\xe2\x82")), "not valid UTF-8"),
            ("config beyond U+10FFFF", dict(config=self.write("big.txt", b"\xf4\x90\x80\x80")), "not valid UTF-8"),
        ]
        for label, files, message in cases:
            with self.subTest(label):
                path = files.get("archive") or files.get("config")
                self.assert_fails(self.pack(**files), 1, path, message)

    @needs_launcher
    def test_output_must_not_be_an_input(self):
        for role in ("launcher", "config", "archive"):
            with self.subTest(role):
                target = getattr(self, role)
                with open(target, "rb") as f:
                    before = f.read()
                result = self.pack(output=target)
                self.assertEqual(result.returncode, 2)
                self.assertIn("same file as the input", result.stderr)
                with open(target, "rb") as f:
                    self.assertEqual(f.read(), before)
                self.assertEqual(sorted(os.listdir(self.dir)), ["archive.7z", "config.txt", "launcher.exe"])


if __name__ == "__main__":
    unittest.main()
