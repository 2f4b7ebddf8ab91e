#!/usr/bin/env bash
# Builds the tools and photographs the HUD under Xvfb with openbox, once with the picom compositor and once
# without: every tab, light and dark, in English and in Bahasa Indonesia. Writes docs/hud-composited.png and
# docs/hud-no-compositor.png (or into the folder given). Set NOOK_SKIP_BUILD=1 to use the tools already built.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${NOOK_BUILD_DIR:-$root/build}"
out="$(realpath -m "${1:-$root/docs}")"
mkdir -p "$out"
if [ -z "${NOOK_SKIP_BUILD:-}" ]; then
    "$root/scripts/install-deps.sh"
    NOOK_BUILD_DIR="$build" "$root/scripts/build.sh" -DNOOK_BUILD_TOOLS=ON >/dev/null
fi

shoot() { # compositor(yes|no) output title
    home="$(mktemp -d)"
    mkdir -m 700 "$home/run"
    HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_CONFIG_HOME= XDG_DATA_HOME= QT_QPA_PLATFORM=xcb \
        xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
        openbox >/dev/null 2>&1 &
        if [ "$1" = yes ]; then picom --backend xrender >/dev/null 2>&1 & fi
        sleep 1
        "$0" --out "$2" --heading "$3"
    ' "$build/tools/hud_shots" "$1" "$2" "$3"
    rm -rf "$home"
}
shoot yes "$out/hud-composited.png" "HUD under openbox with the picom compositor (Xvfb): light row, dark row"
shoot no "$out/hud-no-compositor.png" "HUD under openbox without a compositor (Xvfb): light row, dark row"
