#!/usr/bin/env bash
# Makes the Windows Installer packages that the unit tests read, with msitools as a writer
# independent of the code under test: wixl builds each package, msibuild adds rows, and
# msiinfo exports each Property table as the expected result (NAME.Property.idt).
#   make-test-packages.sh OUT_DIR
set -euo pipefail
out=$1
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# package NAME UPGRADE_CODE PROPERTY_ELEMENTS...
package() {
    local name=$1 code=$2
    shift 2
    {
        echo '<?xml version="1.0" encoding="utf-8"?>'
        echo '<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">'
        echo "  <Product Id=\"*\" Name=\"Jvt $name\" Language=\"1033\" Version=\"1.0.0\" Manufacturer=\"Jvt\" UpgradeCode=\"$code\">"
        echo '    <Package InstallerVersion="200" Compressed="yes"/>'
        printf '    %s\n' "$@"
        echo '  </Product>'
        echo '</Wix>'
    } > "$work/$name.wxs"
    wixl -o "$out/$name.msi" "$work/$name.wxs"
}

query() {
    msibuild "$1" -q "$2"
}

package ids 6c1b5f6e-6a55-4c3e-9d6a-4f0f3f8a7c31 \
    '<Property Id="ZB_SetupVersion" Value="3.1"/>' \
    '<Property Id="ZB_ZBLID" Value="id from wixl: Grüße"/>' \
    '<Property Id="ZB_OTHER" Value="not wanted"/>'
query "$out/ids.msi" "INSERT INTO \`Property\` (\`Property\`, \`Value\`) VALUES ('ZB_HARBENDOX_PHASH', 'hash from msibuild')"
# A table with an empty (null) field for the record tests.
query "$out/ids.msi" "CREATE TABLE \`JvtFields\` (\`Key\` CHAR(72) NOT NULL, \`Text\` CHAR(72) PRIMARY KEY \`Key\`)"
query "$out/ids.msi" "INSERT INTO \`JvtFields\` (\`Key\`) VALUES ('empty')"

package listed 6c1b5f6e-6a55-4c3e-9d6a-4f0f3f8a7c32 \
    '<Property Id="ZB_SetupVersion" Value="1"/>' \
    '<Property Id="ZB_InstIdProperties" Value=";A;;B;"/>' \
    '<Property Id="A" Value="alpha"/>' \
    '<Property Id="ZB_ZBLID" Value="not listed"/>'

package unversioned 6c1b5f6e-6a55-4c3e-9d6a-4f0f3f8a7c33 \
    '<Property Id="ZB_ZBLID" Value="no setup version"/>'

for name in ids listed unversioned; do
    msiinfo export "$out/$name.msi" Property > "$out/$name.Property.idt"
done
