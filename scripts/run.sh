#!/usr/bin/env bash
# Installs what is missing, builds, and starts qorCardfile (arguments go to the program).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
exec build/qorcardfile "$@"
