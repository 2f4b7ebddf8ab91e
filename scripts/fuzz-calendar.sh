#!/usr/bin/env bash
# The calendar fuzz targets (meeting links, the iCalendar reader) through scripts/fuzz.sh, which builds
# them from the project's libraries with clang. Findings land in build-fuzz/findings/calendar_<target>/.
# Usage: scripts/fuzz-calendar.sh [seconds per target, default 600] [target...]    targets: links, ics
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-600}"
shift || true
[ $# -gt 0 ] || set -- links ics
targets=()
for t in "$@"; do
    case "$t" in
    links | ics) targets+=("calendar_$t") ;;
    *) echo "unknown target $t" >&2; exit 2 ;;
    esac
done
exec "$root/scripts/fuzz.sh" "$seconds" "${targets[@]}"
