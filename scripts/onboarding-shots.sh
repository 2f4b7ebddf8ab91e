#!/usr/bin/env bash
# Builds the tools and photographs the onboarding window under Xvfb with openbox, once with the picom
# compositor and once without, over a stand-in desktop: every species in both languages and in the dark
# appearance. Writes docs/onboarding-composited.png and docs/onboarding-no-compositor.png (or into the
# folder given).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${NOOK_BUILD_DIR:-$root/build}"
out="$(realpath -m "${1:-$root/docs}")"
mkdir -p "$out"
if [ -z "${NOOK_SKIP_BUILD:-}" ]; then
    "$root/scripts/install-deps.sh"
    NOOK_BUILD_DIR="$build" "$root/scripts/build.sh" -DNOOK_BUILD_TOOLS=ON >/dev/null
fi
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/run"

shoot() { # compositor(yes|no) output title
    HOME="$home" XDG_RUNTIME_DIR="$home/run" xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
        openbox >/dev/null 2>&1 &
        if [ "$1" = yes ]; then picom --backend xrender >/dev/null 2>&1 & fi
        sleep 1
        "$0" --out "$2" --heading "$3"
    ' "$build/tools/onboarding_shots" "$1" "$2" "$3"
}
shoot yes "$out/onboarding-composited.png" "Onboarding under openbox with the picom compositor (Xvfb)"
shoot no "$out/onboarding-no-compositor.png" "Onboarding under openbox without a compositor (Xvfb)"
