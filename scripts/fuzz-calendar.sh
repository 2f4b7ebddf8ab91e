#!/usr/bin/env bash
# Builds the calendar libFuzzer targets (meeting links, the iCalendar reader) with clang and runs each for
# a while. Not part of CI. Usage: scripts/fuzz-calendar.sh [seconds per target, default 600] [target...]
# Targets: links, ics. Findings (crash-*, timeout-*, oom-*) land in build-fuzz/<target>/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-600}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(links ics)

need=(clang libclang-rt-14-dev libical-dev qt6-base-dev)
missing=()
for p in "${need[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

out="$root/build-fuzz"
mkdir -p "$out"
flags=(-std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -DQT_NO_EMIT -I"$root/src" $(pkg-config --cflags Qt6Core Qt6Gui libical))
libs=($(pkg-config --libs Qt6Core Qt6Gui libical))

build() {
    local name=$1; shift
    echo "== building calendar_${name}_fuzzer"
    clang++ "${flags[@]}" "$@" -o "$out/calendar_${name}_fuzzer" "${libs[@]}"
}

for t in "${targets[@]}"; do
    case "$t" in
    links) build links "$root/fuzz/calendar_links_fuzzer.cpp" "$root/src/platform/MeetingLinks.cpp" ;;
    ics) build ics "$root/fuzz/calendar_ics_fuzzer.cpp" "$root/src/platform/IcsCalendarLoader.cpp" \
        "$root/src/platform/MeetingLinks.cpp" "$root/src/core/models/CalendarEventItem.cpp" ;;
    *) echo "unknown target $t" >&2; exit 2 ;;
    esac
done

status=0
for t in "${targets[@]}"; do
    dir="$out/$t"
    mkdir -p "$dir/corpus"
    cp -n "$root/fuzz/calendar_${t}_seeds/"* "$dir/corpus/" 2>/dev/null || true
    echo "== running calendar_${t}_fuzzer for ${seconds}s"
    (cd "$dir" && "$out/calendar_${t}_fuzzer" corpus -dict="$root/fuzz/calendar_${t}.dict" -timeout=10 \
        -rss_limit_mb=2048 -max_len=65536 -max_total_time="$seconds" -print_final_stats=1 2>&1 | tail -25) || status=1
done
exit $status
