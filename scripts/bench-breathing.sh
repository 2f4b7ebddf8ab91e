#!/usr/bin/env bash
# The CPU the breathing card costs while it animates beside the pet, against the pet alone, in one run under
# Xvfb with openbox and the picom compositor. Builds the tools first (2 jobs; set NOOK_JOBS to change).
# Usage: scripts/bench-breathing.sh [SECONDS per measurement, default 20]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${NOOK_BUILD_DIR:-$root/build}"
seconds="${1:-20}"
cmake -S "$root" -B "$build" -G Ninja -DNOOK_BUILD_TOOLS=ON >/dev/null
cmake --build "$build" --parallel "${NOOK_JOBS:-2}" --target focus_pages >/dev/null
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/run"
HOME="$home" XDG_RUNTIME_DIR="$home/run" xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
    openbox >/dev/null 2>&1 &
    command -v picom >/dev/null && picom --backend xrender >/dev/null 2>&1 &
    sleep 1
    "$0" --measure "$1"
' "$build/tools/focus_pages" "$seconds"
