#!/usr/bin/env bash
# The HUD's figures under Xvfb with openbox and picom: toggle to first paint, CPU with the HUD open (idle and
# with the game running) beside the pet alone, and what stays alive after 100 showings. Seconds per CPU
# sample as the first argument (default 10). Set NOOK_SKIP_BUILD=1 to use the tools already built.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${NOOK_BUILD_DIR:-$root/build}"
seconds="${1:-10}"
if [ -z "${NOOK_SKIP_BUILD:-}" ]; then
    "$root/scripts/install-deps.sh"
    NOOK_BUILD_DIR="$build" "$root/scripts/build.sh" -DNOOK_BUILD_TOOLS=ON >/dev/null
fi
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/run"
HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_CONFIG_HOME= XDG_DATA_HOME= QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
    openbox >/dev/null 2>&1 &
    picom --backend xrender >/dev/null 2>&1 &
    sleep 1
    "$0" --measure "$1"
' "$build/tools/hud_shots" "$seconds"
