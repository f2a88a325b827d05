#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the full suite, then the full suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer (the widget, system and window tests on the offscreen
# platform too, as a freed editor document is found only there). Every test sees the same fonts, those named
# by tests/fonts/fonts.conf (CTest sets FONTCONFIG_FILE), whatever the machine has installed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen

scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQOR_BUILD_BENCH=ON
ctest --test-dir build --output-on-failure -j"$(nproc)"

# The sanitizer build is optimised a little: unoptimised ASan code makes the window tests several times
# slower without finding more.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DQOR_SANITIZE=ON -DQOR_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j"$(nproc)"
# The leak checker of Debian 12's compiler misreads glibc's dynamic TLS blocks when an address happens to
# look like an older glibc's layout, and then crashes after every test has passed (google/sanitizers#1322).
# Not following __tls_get_addr avoids that; the heap, the stacks and the static TLS are still scanned.
ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$(nproc)"
