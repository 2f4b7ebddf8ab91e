#!/usr/bin/env bash
# Builds the benchmarks in an optimised build of their own (build-bench/) and runs every one of them,
# then times nookling's launch to its event loop. Extra arguments go to each benchmark program
# (e.g. --benchmark_filter=Frame). Figures only: nothing here passes or fails on a threshold.
set -euo pipefail
# The launch timing needs a display: without one, run the whole script under Xvfb.
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$@"
fi
root="$(cd "$(dirname "$0")/.." && pwd)"
export NOOK_BUILD_DIR="${NOOK_BENCH_DIR:-$root/build-bench}" NOOK_BUILD_TYPE=Release
"$root/scripts/build.sh" -DNOOK_BUILD_BENCH=ON -DNOOK_BUILD_TESTS=OFF
status=0
for program in "$NOOK_BUILD_DIR"/bench/*_bench; do
    [ -f "$program" ] && [ -x "$program" ] || continue
    echo "== $(basename "$program")"
    "$program" "$@" || status=1
done

echo "== launch to event loop (nookling --quit-after-launch, 15 runs, temporary HOME)"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/run"
launch() {
    for _ in $(seq 15); do
        start=$(date +%s%N)
        HOME="$home" XDG_RUNTIME_DIR="$home/run" "$NOOK_BUILD_DIR/app/nookling" --quit-after-launch >/dev/null 2>&1
        echo $(( ($(date +%s%N) - start) / 1000000 ))
    done | sort -n | awk '{ a[NR] = $1 } END { printf "median %d ms (min %d, max %d)\n", a[int((NR + 1) / 2)], a[1], a[NR] }'
}
launch
exit $status
