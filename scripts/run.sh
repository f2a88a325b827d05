#!/usr/bin/env bash
# Installs what is missing, builds, and starts qorCardfile (arguments go to the program).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# The program alone: the tests and benchmarks of the same build are scripts/test.sh's.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target qorcardfile
exec build/qorcardfile "$@"
