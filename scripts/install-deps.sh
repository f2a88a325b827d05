#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian 12 packages that the build, the program and the tests need,
# and only those that are missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-qpa-plugins
  libgl-dev libxkbcommon-dev
  libzip-dev
  libhunspell-dev hunspell-en-us
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  zip unzip libxml2-utils pandoc imagemagick poppler-utils python3
  # the one font set the tests run with (tests/fonts/fonts.conf)
  fonts-dejavu-core fonts-droid-fallback
  desktop-file-utils appstream man-db
  # the program's icons: Oxygen fills the names a desktop theme lacks; the tests also look under Adwaita
  oxygen-icon-theme adwaita-icon-theme
  # the icon cache the themes come with, made anew for the icon tests' own theme
  gtk-update-icon-cache
  # the window tests on a real desktop: an X server, a window manager and the X utilities that ask them
  xvfb openbox x11-utils
  # keys typed on that desktop's keyboard, reaching the window the window manager gave the focus
  xdotool
  zlib1g-dev
  # fontconfig, read on a thread of the program's own at start-up
  libfontconfig-dev
  # the check sums of zipped entries
  libdeflate-dev
  # the fuzz targets (QOR_BUILD_FUZZ): clang with libFuzzer
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  # sudo starts its command with an environment of its own, so the setting for apt-get goes after it.
  sudo_cmd=(env)
  if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
