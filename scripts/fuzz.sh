#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (instrumented, with AddressSanitizer and UndefinedBehaviorSanitizer)
# into build-fuzz/ and runs each for a few seconds over its seed corpus in fuzz/corpus/<target>/, so that they
# keep building and a crash on the seeds or close to them shows at once. Inputs the run finds go to a
# temporary folder; the seed corpora in the repository stay as they are. FUZZ_SECONDS sets the time per
# target (default 5).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-5}
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQOR_BUILD_FUZZ=ON \
  -DQOR_SANITIZE=ON -DQOR_BUILD_TESTS=OFF -DQOR_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
targets=()
for source in fuzz/fuzz_*.cpp; do
  targets+=("$(basename "$source" .cpp)")
done
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]}"

found=$(mktemp -d)
trap 'rm -rf "$found"' EXIT
for target in "${targets[@]}"; do
  if [[ ! -d fuzz/corpus/$target ]]; then
    echo "no seed corpus fuzz/corpus/$target" >&2
    exit 1
  fi
  mkdir -p "$found/$target"
  echo "fuzzing $target for ${seconds}s"
  ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "build-fuzz/fuzz/$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=20 -print_final_stats=0 \
    -artifact_prefix="$found/$target/" "$found/$target" "fuzz/corpus/$target" 2>"$found/$target.log" || {
    tail -n 60 "$found/$target.log" >&2
    echo "$target failed; the input is in the lines above" >&2
    exit 1
  }
done
