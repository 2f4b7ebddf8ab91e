#!/usr/bin/env bash
# Installs what is missing, builds and starts Nookling. Arguments go to nookling.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" -DNOOK_BUILD_TESTS=OFF
exec "${NOOK_BUILD_DIR:-$root/build}/app/nookling" "$@"
