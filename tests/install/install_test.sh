#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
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
         "$share/icons/hicolor/scalable/apps/qorcardfile.svg" \
         "$share/man/man1/qorcardfile.1" \
         "$share/doc/qorCardfile/LICENSE"; do
  [[ -f $f ]] || fail "not installed: ${f#"$stage"}"
done
# Every usual size of the icon, each of the size its folder names.
for size in 16 22 24 32 48 64 128 256; do
  png=$share/icons/hicolor/${size}x${size}/apps/qorcardfile.png
  [[ -f $png ]] || fail "not installed: ${png#"$stage"}"
  [[ $(identify -format '%wx%h' "$png") == "${size}x${size}" ]] || fail "$png is not ${size}x${size}"
done
xmllint --noout "$share/icons/hicolor/scalable/apps/qorcardfile.svg" || fail "scalable icon"
cmp -s "$share/doc/qorCardfile/LICENSE" /usr/share/common-licenses/GPL-3 || fail "LICENSE is not the GPL 3 text"
[[ -x $stage/usr/bin/qorcardfile ]] || fail "the program is not executable"

desktop-file-validate "$share/applications/$app_id.desktop" || fail "desktop entry"
appstreamcli validate --pedantic --no-net "$share/metainfo/$app_id.metainfo.xml" || fail "metainfo"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$share/metainfo/$app_id.metainfo.xml" ||
  fail "metainfo names no project licence"
# The window's class is the application's name, as the desktop matches windows to the entry by it.
grep -qx 'StartupWMClass=qorCardfile' "$share/applications/$app_id.desktop" || fail "entry names no window class"
# The manual page formats without a warning and tells the options, files and environment.
man_text=$(MANWIDTH=80 man --warnings -l "$share/man/man1/qorcardfile.1" 2>"$stage/man-warnings") || fail "man page"
[[ ! -s $stage/man-warnings ]] || fail "man page warnings: $(cat "$stage/man-warnings")"
for heading in OPTIONS FILES ENVIRONMENT; do
  grep -q "^$heading" <<<"$man_text" || fail "man page has no $heading"
done
xmllint --noout "$share/mime/packages/qorcardfile.xml" || fail "mime type file"
grep -q 'pattern="\*\.qor"' "$share/mime/packages/qorcardfile.xml" || fail "no .qor type"
grep -q 'pattern="\*\.qorx"' "$share/mime/packages/qorcardfile.xml" || fail "no .qorx type"
grep -q '^MimeType=.*application/x-qorcardfile;' "$share/applications/$app_id.desktop" || fail "entry opens no card files"

# The installed sample is the card file the tests know, inside the archive under its usual entry name.
unzip -p "$share/qorcardfile/Sample.qor" qorfile4.xml | cmp -s - "$2/tests/data/cards/sample.qorx" ||
  fail "the sample card file differs from tests/data/cards/sample.qorx"

# Help and version need no screen at all.
version=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$stage/usr/bin/qorcardfile" --version)
[[ $version == 'qorCardfile 4.1.08' ]] || fail "--version: $version"
# The software centre and the manual name the version the program reports.
grep -q "<release version=\"${version#qorCardfile }\" date=\"[0-9-]*\"" "$share/metainfo/$app_id.metainfo.xml" ||
  fail "metainfo has no release entry for ${version#qorCardfile }"
grep -q "^\.TH QORCARDFILE 1 .*\"$version\"" "$share/man/man1/qorcardfile.1" || fail "man page is not for $version"
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$stage/usr/bin/qorcardfile" --help | grep -q '^Usage: qorcardfile' ||
  fail "--help"
set +e
err=$(QT_QPA_PLATFORM=offscreen "$stage/usr/bin/qorcardfile" --no-such-option 2>&1 >/dev/null)
rc=$?
set -e
[[ $rc -ne 0 ]] || fail "an unknown option was taken"
grep -q "unknown option '--no-such-option'" <<<"$err" || fail "the unknown option was not reported: $err"
# Nor does a wrong command line: without a display it is answered as with one (exit 2, the option named), also
# beside the toolkit's own options, which are not taken for unknown ones.
for args in "--unknown-option" "-style Fusion --unknown-option -platform xcb" "cards.qor --unknown-option"; do
  set +e
  # shellcheck disable=SC2086 # the words of each case are separate arguments
  err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$stage/usr/bin/qorcardfile" $args 2>&1 >/dev/null)
  rc=$?
  set -e
  [[ $rc -eq 2 ]] || fail "without a display, '$args' ended with $rc: $err"
  grep -q "unknown option '--unknown-option'" <<<"$err" || fail "without a display, '$args' said: $err"
done
echo "install ok"
