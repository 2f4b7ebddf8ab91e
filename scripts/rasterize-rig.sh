#!/usr/bin/env bash
# Builds the rig tool and renders assets/puppet-src/<species>/*.svg to assets/puppet/<species>/*.png,
# plus each species' mascot_full.png (drawn by the puppet's own assembly). scripts/contact-sheet.sh shows the poses.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${NOOK_BUILD_DIR:-$root/build}"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja -DNOOK_BUILD_TOOLS=ON "${launcher[@]}" >/dev/null
cmake --build "$build" --target rasterize_rig >/dev/null
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" exec "$build/tools/rasterize_rig/rasterize_rig" "$@"
