#!/usr/bin/env bash
# Renders the HUD's Focus page (idle, running, paused, breathing) and Settings page in English and
# Indonesian, light and dark, on a glass card, into the folder given (default build/focus-pages).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${NOOK_BUILD_DIR:-$root/build}"
out="$(realpath -m "${1:-$build/focus-pages}")"
cmake -S "$root" -B "$build" -G Ninja -DNOOK_BUILD_TOOLS=ON >/dev/null
cmake --build "$build" --parallel "${NOOK_JOBS:-2}" --target focus_pages >/dev/null
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/run"
HOME="$home" XDG_RUNTIME_DIR="$home/run" xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
    openbox >/dev/null 2>&1 &
    sleep 0.5
    "$0" --out "$1"
' "$build/tools/focus_pages" "$out"
