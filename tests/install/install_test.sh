#!/usr/bin/env bash
# Installs the build into a staging folder and checks what a desktop needs from it: the program, its
# shipped files, the menu entry, the icon, the software-centre data and the card-file types, each checked
# by the desktop's own validators; and the program's answers to --help, --version and an unknown option.
set -euo pipefail

build_dir=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build_dir" --prefix "$stage/usr" >/dev/null

app_id=org.qorcardfile.qorcardfile
share=$stage/usr/share
for f in "$stage/usr/bin/qorcardfile" \
         "$share/qorcardfile/qorCardfile Default Settings.ini" \
         "$share/qorcardfile/Sample.qor" \
         "$share/applications/$app_id.desktop" \
         "$share/metainfo/$app_id.metainfo.xml" \
         "$share/mime/packages/qorcardfile.xml" \
         "$share/icons/hicolor/64x64/apps/qorcardfile.png"; do
  [[ -f $f ]] || fail "not installed: ${f#"$stage"}"
done
[[ -x $stage/usr/bin/qorcardfile ]] || fail "the program is not executable"

desktop-file-validate "$share/applications/$app_id.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$share/metainfo/$app_id.metainfo.xml" || fail "metainfo"
xmllint --noout "$share/mime/packages/qorcardfile.xml" || fail "mime type file"
grep -q 'pattern="\*\.qor"' "$share/mime/packages/qorcardfile.xml" || fail "no .qor type"
grep -q 'pattern="\*\.qorx"' "$share/mime/packages/qorcardfile.xml" || fail "no .qorx type"
grep -q '^MimeType=.*application/x-qorcardfile;' "$share/applications/$app_id.desktop" || fail "entry opens no card files"

# The installed sample is the card file the tests know, inside the archive under its usual entry name.
unzip -p "$share/qorcardfile/Sample.qor" qorfile4.xml | cmp -s - "$2/tests/data/cards/sample.qorx" ||
  fail "the sample card file differs from tests/data/cards/sample.qorx"

# Help and version need no screen at all.
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$stage/usr/bin/qorcardfile" --version | grep -q '^qorCardfile 4\.1\.08$' ||
  fail "--version"
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$stage/usr/bin/qorcardfile" --help | grep -q '^Usage: qorcardfile' ||
  fail "--help"
set +e
err=$(QT_QPA_PLATFORM=offscreen "$stage/usr/bin/qorcardfile" --no-such-option 2>&1 >/dev/null)
rc=$?
set -e
[[ $rc -ne 0 ]] || fail "an unknown option was taken"
grep -q "unknown option '--no-such-option'" <<<"$err" || fail "the unknown option was not reported: $err"
echo "install ok"
