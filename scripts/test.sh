#!/usr/bin/env bash
# Installs what is missing, builds and runs every test (X11 tests under a private Xvfb).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" -DNOOK_BUILD_TESTS=ON
cd "${NOOK_BUILD_DIR:-$root/build}"
xvfb=(xvfb-run -a -s "-screen 0 1600x1000x24")
status=0
# Every test but the X11 ones is deterministic: a failure counts at once.
"${xvfb[@]}" ctest --output-on-failure --parallel "$(nproc)" --label-exclude "^x11$" "$@" || status=1
# The X11 tests drive a real X server and window manager; one retry absorbs a rare scheduling hiccup there.
"${xvfb[@]}" ctest --output-on-failure --parallel "$(nproc)" --label-regex "^x11$" --repeat until-pass:2 "$@" || status=1
exit $status
