#!/usr/bin/env bash
# For a machine without a screen: starts Nookling under Xvfb with a window manager and writes what the
# screen shows to the given PNG after a few seconds, then quits (saving the pet).
# Usage: scripts/run-headless.sh OUTPUT.png [SECONDS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-nookling.png}")"
after="${2:-4}"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" -DNOOK_BUILD_TESTS=OFF
exec xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
    openbox >/dev/null 2>&1 &
    # A compositor makes the pet panel'\''s transparent background show as such.
    command -v picom >/dev/null && picom --backend xrender >/dev/null 2>&1 &
    sleep 0.5
    "$0" --screenshot "$1" --after "$2"
' "${NOOK_BUILD_DIR:-$root/build}/app/nookling" "$out" "$after"
