#!/usr/bin/env bash
# Builds the tools and photographs the speech bubble in every mode under Xvfb with openbox, once with the
# picom compositor and once without, over a stand-in desktop: English and Indonesian, light and dark.
# Writes docs/bubble-composited.png and docs/bubble-no-compositor.png (or into the folder given).
# With --measure SECONDS, prints the bubble's figures instead (show time, CPU beside the pet alone, the cost
# of a pet move with the bubble up), with and without the compositor.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${NOOK_BUILD_DIR:-$root/build}"
measure=""
if [ "${1:-}" = "--measure" ]; then
    measure="${2:-10}"
    shift 2
fi
out="$(realpath -m "${1:-$root/docs}")"
mkdir -p "$out"
if [ -z "${NOOK_SKIP_BUILD:-}" ]; then
    "$root/scripts/install-deps.sh"
    NOOK_BUILD_DIR="$build" "$root/scripts/build.sh" -DNOOK_BUILD_TOOLS=ON >/dev/null
fi
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/run"

session() { # compositor(yes|no) arguments...
    local compositor="$1"
    shift
    HOME="$home" XDG_RUNTIME_DIR="$home/run" xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
        openbox >/dev/null 2>&1 &
        if [ "$1" = yes ]; then picom --backend xrender >/dev/null 2>&1 & fi
        sleep 1
        tool="$0"
        shift
        "$tool" "$@"
    ' "$build/tools/bubble_shots" "$compositor" "$@"
}
if [ -n "$measure" ]; then
    echo "== with the picom compositor"
    session yes --measure "$measure"
    echo "== without a compositor"
    session no --measure "$measure"
    exit 0
fi
session yes --out "$out/bubble-composited.png" --heading "Speech bubble under openbox with the picom compositor (Xvfb)"
session no --out "$out/bubble-no-compositor.png" --heading "Speech bubble under openbox without a compositor (Xvfb)"
