#!/usr/bin/env bash
# Figures for the calendar over iCalendar files. The app runs with 10, 1,000 and 10,000 events (half of them
# recurring, in files of at most 100 events) side by side on one private Xvfb display, each with its own home,
# calendar access given, and the pet saved every 60 s as usual; its CPU share and resident memory are
# sampled each minute. Then bench/calendar_bench gives the time of a first and of a later fetch.
# Builds into NOOK_BUILD_DIR (default build/). Figures only: nothing passes or fails.
# Usage: scripts/calendar-figures.sh [SECONDS (default 600)] [COUNTS (default "10 1000 10000")]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${NOOK_BUILD_DIR:-$root/build}"
seconds="${1:-600}"
counts="${2:-10 1000 10000}"
if [ -z "${NOOK_FIGURES_INNER:-}" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNOOK_BUILD_BENCH=ON >/dev/null
    cmake --build "$build" --parallel "${NOOK_JOBS:-2}" --target nookling calendar_bench
    export NOOK_FIGURES_INNER=1
    exec xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$@"
fi
work="$(mktemp -d)"
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

# N events from now on, one every 10 minutes of the next days; every other one weekly since 2020.
make_calendars() {
    python3 - "$1" "$2" <<'PY'
import datetime, os, sys
folder, count = sys.argv[1], int(sys.argv[2])
os.makedirs(folder, mode=0o700, exist_ok=True)
now = datetime.datetime.now(datetime.timezone.utc).replace(second=0, microsecond=0)
for f in range(0, count, 100):
    lines = ["BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//Figures//EN", "X-WR-CALNAME:Work"]
    for i in range(f, min(f + 100, count)):
        start = now + datetime.timedelta(minutes=10 * (i % 1000) + 5)
        if i % 2:
            start -= datetime.timedelta(weeks=52 * 6)
        lines += ["BEGIN:VEVENT", f"UID:event-{i}@figures", f"SUMMARY:Meeting {i}",
                  "DTSTART:" + start.strftime("%Y%m%dT%H%M%SZ"), "DURATION:PT30M", f"LOCATION:Room {i % 40}",
                  f"DESCRIPTION:Agenda\\nJoin https://acme.zoom.us/j/{100000 + i}?pwd=abc\\nThanks"]
        if i % 2:
            lines.append("RRULE:FREQ=WEEKLY")
        lines.append("END:VEVENT")
    lines.append("END:VCALENDAR")
    with open(os.path.join(folder, f"cal-{f // 100:04d}.ics"), "w") as out:
        out.write("\r\n".join(lines) + "\r\n")
PY
}

declare -A app
for n in $counts; do
    home="$work/home-$n"
    mkdir -p "$home/config/Nookling" "$home/run"
    chmod 700 "$home/run"
    printf '[General]\nNookling_CalendarConsent=true\n' >"$home/config/Nookling/Nookling.conf"
    make_calendars "$home/data/Nookling/calendars" "$n"
    HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
        XDG_RUNTIME_DIR="$home/run" "$build/app/nookling" >"$home/log" 2>&1 &
    app[$n]=$!
    pids+=($!)
done

ticks=$(getconf CLK_TCK)
cpu() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
rss() { awk '/^VmRSS/ { print $2 }' "/proc/$1/status"; }
declare -A first_cpu
echo "== app with N events: CPU share of the last minute (%) and resident memory (MB), each minute"
printf '%8s' minute
for n in $counts; do printf '%16s' "N=$n"; done
echo
sleep 60
for n in $counts; do first_cpu[$n]=$(cpu "${app[$n]}"); done
declare -A last_cpu
for n in $counts; do last_cpu[$n]=${first_cpu[$n]}; done
declare -A first_rss
for n in $counts; do first_rss[$n]=$(rss "${app[$n]}"); done
printf '%8s' 1
for n in $counts; do printf '%16s' "- / $((first_rss[$n] / 1024))"; done
echo
minutes=$((seconds / 60))
for ((m = 2; m <= minutes; m++)); do
    sleep 60
    printf '%8s' "$m"
    for n in $counts; do
        now=$(cpu "${app[$n]}")
        share=$(awk -v d=$((now - last_cpu[$n])) -v t="$ticks" 'BEGIN { printf "%.2f", 100 * d / t / 60 }')
        last_cpu[$n]=$now
        printf '%16s' "$share / $(($(rss "${app[$n]}") / 1024))"
    done
    echo
done
echo "== steady state, minute 1 to $minutes: CPU share (%), resident memory at minute 1 and at the end (MB)"
for n in $counts; do
    awk -v n="$n" -v d=$((last_cpu[$n] - first_cpu[$n])) -v t="$ticks" -v s=$(((minutes - 1) * 60)) \
        -v a="${first_rss[$n]}" -v b="$(rss "${app[$n]}")" \
        'BEGIN { printf "N=%-6s CPU %.2f %%  RSS %.1f -> %.1f MB\n", n, 100 * d / t / s, a / 1024, b / 1024 }'
done
echo "== fetch times"
"$build/bench/calendar_bench" --benchmark_filter='Fetch'
