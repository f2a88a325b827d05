#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The set-up scripts against stand-ins for the system's commands: the package installer gets its
# non-interactive setting through sudo, which starts its command with an environment of its own, and as
# root without it; the start script builds the program alone, not the tests and benchmarks, and starts it.
set -euo pipefail

src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

stubs=$work/stubs
mkdir -p "$stubs"
stub() { cat >"$stubs/$1"; chmod +x "$stubs/$1"; }
stub id <<STUB
#!/bin/sh
[ "\$1" = -u ] && { cat "$work/uid"; exit 0; }
exec /usr/bin/id "\$@"
STUB
# Every package is missing.
stub dpkg-query <<'STUB'
#!/bin/sh
exit 1
STUB
# sudo's default policy: the caller's environment stays behind; NAME=value words before the command are set.
stub sudo <<'STUB'
#!/usr/bin/env bash
vars=()
while [[ $1 == *=* ]]; do vars+=("$1"); shift; done
exec env -i PATH="$PATH" "${vars[@]}" "$@"
STUB
stub apt-get <<STUB
#!/bin/sh
echo "\$1 \${DEBIAN_FRONTEND:-unset}" >>"$work/apt.log"
STUB

for uid in 1000 0; do
  echo "$uid" >"$work/uid"
  rm -f "$work/apt.log"
  env -u DEBIAN_FRONTEND PATH="$stubs:$PATH" "$src/scripts/install-deps.sh" >/dev/null ||
    fail "install-deps.sh as user $uid"
  grep -qx 'install noninteractive' "$work/apt.log" ||
    fail "as user $uid apt-get install ran with: $(grep install "$work/apt.log")"
done

# The start script in a copy of the source folder, with the package step done and a cmake that notes what
# it is asked and makes a program that notes how it was started.
repo=$work/repo
mkdir -p "$repo"
cp -r "$src/scripts" "$repo/"
printf '#!/bin/sh\nexit 0\n' >"$repo/scripts/install-deps.sh"
chmod +x "$repo/scripts/install-deps.sh"
stub cmake <<STUB
#!/bin/sh
echo "\$*" >>"$work/cmake.log"
if [ "\$1" = --build ]; then
  mkdir -p "\$2"
  printf '#!/bin/sh\necho "started \$*" >"$work/started"\n' >"\$2/qorcardfile"
  chmod +x "\$2/qorcardfile"
fi
STUB
(cd "$work" && PATH="$stubs:$PATH" "$repo/scripts/run.sh" cards.qor) || fail "run.sh"
builds=$(grep -c -- '^--build' "$work/cmake.log") || true
[[ $builds == 1 ]] || fail "run.sh built $builds times: $(cat "$work/cmake.log")"
grep -q -- '^--build build .*--target qorcardfile' "$work/cmake.log" ||
  fail "run.sh built more than the program: $(grep -- '^--build' "$work/cmake.log")"
grep -qx 'started cards.qor' "$work/started" || fail "the program was not started with its arguments"
echo "set-up scripts ok"
