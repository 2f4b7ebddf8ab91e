#!/usr/bin/env bash
# Builds the benchmarks in an optimised build of their own (build-bench/) and runs every one of them.
# Extra arguments go to each benchmark program (e.g. --benchmark_filter=Frame).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${NOOK_BENCH_DIR:-$root/build-bench}"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNOOK_BUILD_BENCH=ON -DNOOK_BUILD_TESTS=OFF \
    "${launcher[@]}" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
status=0
for program in "$build"/bench/*; do
    [ -f "$program" ] && [ -x "$program" ] || continue
    echo "== $(basename "$program")"
    "$program" "$@" || status=1
done
exit $status
