#!/usr/bin/env bash
# Builds the tools and renders every species in each main pose to one PNG (default: docs/contact-sheet.png),
# and every species wearing every accessory next to it (contact-sheet-accessories.png).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${NOOK_BUILD_DIR:-$root/build}"
out="$(realpath -m "${1:-$root/docs/contact-sheet.png}")"
mkdir -p "$(dirname "$out")"
NOOK_BUILD_DIR="$build" "$root/scripts/build.sh" -DNOOK_BUILD_TOOLS=ON >/dev/null
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$build/tools/contact_sheet" --out "$out"
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$build/tools/contact_sheet" --accessories \
    --out "${out%.png}-accessories.png"
