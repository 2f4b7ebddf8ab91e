#!/usr/bin/env bash
# The desktop benchmark: on a private Xvfb with openbox, without and then with the picom compositor, runs
# Nookling (an adopted cat, seeded so it walks early) beside a bare Qt window repainted 60 times a second
# (bench/bare_window) and, when installed, oneko and xpenguins, all at once. After a warm-up it reports each
# one's CPU share of one core (utime + stime from /proc/PID/stat), wake-ups a second (voluntary and
# involuntary context switches of all its threads, /proc/PID/task/*/status) and resident memory (VmRSS),
# with the ratios to the bare window; then the launch to the first drawn frame (bench/first_frame).
# Figures only: nothing here passes or fails on a threshold.
#
#   scripts/bench-desktop.sh [--baseline PATH/TO/nookling] [--seconds 60] [--warmup 10] [--launches 15]
#
# --baseline runs a second Nookling (another build) in the same run, so a noisy machine weighs on both alike.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds=60
warmup=10
launches=15
baseline=""
while [ $# -gt 0 ]; do
    case "$1" in
    --baseline) baseline="${2:+$(realpath "$2")}"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --warmup) warmup="$2"; shift 2 ;;
    --launches) launches="$2"; shift 2 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
    esac
done

# A desktop session has a session bus, which Qt's accessibility and input method look for at start (without
# one, each launch would try to start a bus of its own).
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-run-session >/dev/null; then
    exec dbus-run-session -- "$0" --baseline "$baseline" --seconds "$seconds" --warmup "$warmup" --launches "$launches"
fi

export NOOK_BUILD_DIR="${NOOK_BENCH_DIR:-$root/build-bench}" NOOK_BUILD_TYPE=Release
"$root/scripts/build.sh" -DNOOK_BUILD_BENCH=ON -DNOOK_BUILD_TESTS=OFF >/dev/null
nookling="$NOOK_BUILD_DIR/app/nookling"
bare="$NOOK_BUILD_DIR/bench/bare_window"
watcher="$NOOK_BUILD_DIR/bench/first_frame"
for tool in Xvfb openbox; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/install-deps.sh)" >&2; exit 1; }
done

work="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A display of our own.
exec 5>"$work/display"
Xvfb -displayfd 5 -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

# A home holding an adopted pet, so Nookling starts as on any day after the first.
make_home() {
    local home="$1"
    mkdir -p "$home/run" "$home/.local/share/Nookling"
    chmod 700 "$home/run"
    local saved=$(( $(date +%s) - 978307200 ))
    cat >"$home/.local/share/Nookling/pet_state.json" <<EOF
{
    "coins": 50, "energy": 90, "equippedAccessoryId": "none", "experience": 0, "happiness": 85,
    "hasCompletedOnboarding": true, "hunger": 85, "isGhostMode": false, "isGlobalHotkeysEnabled": true,
    "isMusicReactionEnabled": true, "isSoundEnabled": true, "language": "en", "lastSavedAt": $saved,
    "level": 1, "name": "Milo", "soundVolume": 0.8, "species": "puppetCat", "totalFocusMinutes": 0,
    "unlockedAccessoryIds": ["none"]
}
EOF
}

# Starts a subject in the background under its own home; sets $subject_pid.
start_subject() {
    local name="$1"
    shift
    local home="$work/home-$name"
    rm -rf "$home"
    make_home "$home"
    HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_CONFIG_HOME= XDG_DATA_HOME= XDG_CACHE_HOME= \
        NOOK_RANDOM_SEED=3 "$@" >/dev/null 2>&1 &
    subject_pid=$!
    pids+=("$subject_pid")
}

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
switches() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/_ctxt_switches/ { n += $2 } END { print n + 0 }'; }
rss_mb() { awk '/VmRSS/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }

measure() {
    local mode="$1"
    local names=() subject_pids=()
    start_subject nookling "$nookling"; names+=("nookling"); subject_pids+=("$subject_pid")
    if [ -n "$baseline" ]; then
        start_subject baseline "$baseline"; names+=("nookling (baseline)"); subject_pids+=("$subject_pid")
    fi
    start_subject bare "$bare"; names+=("bare Qt window, 60 fps"); subject_pids+=("$subject_pid")
    local oneko
    oneko="$(command -v oneko || ls /usr/games/oneko 2>/dev/null || true)"
    if [ -n "$oneko" ]; then start_subject oneko "$oneko"; names+=("oneko"); subject_pids+=("$subject_pid"); fi
    if command -v xpenguins >/dev/null; then
        start_subject xpenguins xpenguins; names+=("xpenguins"); subject_pids+=("$subject_pid")
    fi

    sleep "$warmup"
    local cpu0=() sw0=()
    for pid in "${subject_pids[@]}"; do cpu0+=("$(cpu_ticks "$pid")"); sw0+=("$(switches "$pid")"); done
    sleep "$seconds"
    local bare_cpu="" bare_wake="" bare_rss=""
    local rows=()
    for i in "${!subject_pids[@]}"; do
        local pid="${subject_pids[$i]}"
        if [ ! -d "/proc/$pid" ]; then
            rows+=("${names[$i]}|exited|||")
            continue
        fi
        local cpu wake rss
        cpu=$(awk -v a="${cpu0[$i]}" -v b="$(cpu_ticks "$pid")" -v hz="$ticks" -v s="$seconds" \
            'BEGIN { printf "%.2f", (b - a) / hz / s * 100 }')
        wake=$(awk -v a="${sw0[$i]}" -v b="$(switches "$pid")" -v s="$seconds" 'BEGIN { printf "%.0f", (b - a) / s }')
        rss=$(rss_mb "$pid")
        if [ "${names[$i]}" = "bare Qt window, 60 fps" ]; then bare_cpu=$cpu bare_wake=$wake bare_rss=$rss; fi
        rows+=("${names[$i]}|$cpu|$wake|$rss")
    done
    echo
    echo "== $mode: ${seconds} s after a ${warmup} s warm-up"
    printf '%-24s %8s %8s %10s %8s %8s %8s\n' subject "CPU %" "x bare" "wakeups/s" "x bare" "RSS MB" "x bare"
    for row in "${rows[@]}"; do
        IFS='|' read -r name cpu wake rss <<<"$row"
        if [ "$cpu" = exited ]; then printf '%-24s exited early\n' "$name"; continue; fi
        printf '%-24s %8s %8s %10s %8s %8s %8s\n' "$name" "$cpu" \
            "$(awk -v a="$cpu" -v b="$bare_cpu" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')" \
            "$wake" "$(awk -v a="$wake" -v b="$bare_wake" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')" \
            "$rss" "$(awk -v a="$rss" -v b="$bare_rss" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')"
    done
    for pid in "${subject_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    sleep 1
}

# Launch to the first frame drawn into a window of the program's own, alternating the programs.
launch_times() {
    local mode="$1"
    [ -x "$watcher" ] || { echo "(no bench/first_frame: install libxcb-damage0-dev)"; return; }
    local programs=("$nookling") labels=("nookling")
    if [ -n "$baseline" ]; then programs+=("$baseline"); labels+=("nookling (baseline)"); fi
    programs+=("$bare"); labels+=("bare Qt window")
    for i in "${!programs[@]}"; do : >"$work/launch-$i"; done
    for _ in $(seq "$launches"); do
        for i in "${!programs[@]}"; do
            local home="$work/home-launch"
            rm -rf "$home"
            make_home "$home"
            HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_CONFIG_HOME= XDG_DATA_HOME= XDG_CACHE_HOME= \
                "$watcher" -- "${programs[$i]}" >>"$work/launch-$i" || true
            sleep 0.3
        done
    done
    echo "== $mode: launch to the first drawn frame, $launches launches each (ms)"
    for i in "${!programs[@]}"; do
        sort -n -k4 "$work/launch-$i" | awk -v name="${labels[$i]}" '
            { map[NR] = $2; frame[NR] = $4 }
            END {
                if (NR == 0) { printf "%-24s no frame seen\n", name; exit }
                m = int((NR + 1) / 2)
                printf "%-24s first frame median %6.1f (min %6.1f, max %6.1f); window mapped at %6.1f\n",
                       name, frame[m], frame[1], frame[NR], map[m]
            }'
    done
}

measure "no compositor"
launch_times "no compositor"

if command -v picom >/dev/null; then
    picom --backend xrender >/dev/null 2>&1 &
    picom_pid=$!
    pids+=("$picom_pid")
    sleep 1
    measure "picom (xrender)"
    launch_times "picom (xrender)"
else
    echo "(picom is not installed: no compositor run)"
fi
