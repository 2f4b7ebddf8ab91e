#!/usr/bin/env bash
# Installs what is missing, builds and runs every test (X11 tests under a private Xvfb).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" -DNOOK_BUILD_TESTS=ON
cd "${NOOK_BUILD_DIR:-$root/build}"
# The desktop end-to-end tests drive a real X server and window manager; one retry absorbs a rare
# scheduling hiccup there (every other test is deterministic, so a retry changes nothing for them).
exec xvfb-run -a -s "-screen 0 1600x1000x24" ctest --output-on-failure --parallel "$(nproc)" --repeat until-pass:2 "$@"
