#!/usr/bin/env bash
# What typing costs the pet: on a private Xvfb with openbox, Nookling (an adopted cat) runs beside an xterm
# that has the focus. The pet's CPU share of one core (utime + stime from /proc/PID/stat) is measured over
# alternating idle and typing phases of the same run (idle, typing, idle, typing), typing being xdotool
# typing 20 keys a second through XTEST into the xterm. Then bench/activation_bench times classifying one
# activation (the category rule alone, and reading the active window's application from X and /proc) with
# the xterm active. Figures only: nothing passes or fails here.
#
#   scripts/bench-typing.sh [--build DIR] [--seconds 30] [--warmup 10]
#
# DIR is a build with the benchmarks on (default build/, configured with -DNOOK_BUILD_BENCH=ON).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
seconds=30
warmup=10
while [ $# -gt 0 ]; do
    case "$1" in
    --build) build="$(realpath "$2")"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --warmup) warmup="$2"; shift 2 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
    esac
done
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-run-session >/dev/null; then
    exec dbus-run-session -- "$0" --build "$build" --seconds "$seconds" --warmup "$warmup"
fi
nookling="$build/app/nookling"
classify="$build/bench/activation_bench"
for tool in Xvfb openbox xdotool xterm; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/install-deps.sh)" >&2; exit 1; }
done
[ -x "$nookling" ] || { echo "no $nookling: build it first" >&2; exit 1; }

work="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

exec 5>"$work/display"
Xvfb -displayfd 5 -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

home="$work/home"
mkdir -p "$home/run" "$home/.local/share/Nookling"
chmod 700 "$home/run"
saved=$(( $(date +%s) - 978307200 ))
cat >"$home/.local/share/Nookling/pet_state.json" <<JSON
{
    "coins": 50, "energy": 90, "equippedAccessoryId": "none", "experience": 0, "happiness": 85,
    "hasCompletedOnboarding": true, "hunger": 85, "isGhostMode": false, "isGlobalHotkeysEnabled": true,
    "isMusicReactionEnabled": true, "isSoundEnabled": true, "language": "en", "lastSavedAt": $saved,
    "level": 1, "name": "Milo", "soundVolume": 0.8, "species": "puppetCat", "totalFocusMinutes": 0,
    "unlockedAccessoryIds": ["none"]
}
JSON
HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_CONFIG_HOME= XDG_DATA_HOME= XDG_CACHE_HOME= NOOK_RANDOM_SEED=3 \
    "$nookling" >/dev/null 2>&1 &
pet=$!
pids+=("$pet")

# The typing goes to a program that swallows it.
xterm -e sh -c 'cat >/dev/null' &
pids+=($!)
terminal=""
for _ in $(seq 100); do
    terminal="$(xdotool search --pid "${pids[-1]}" 2>/dev/null | head -n1 || true)"
    [ -n "$terminal" ] && break
    sleep 0.1
done
[ -n "$terminal" ] || { echo "xterm showed no window" >&2; exit 1; }
xdotool windowactivate --sync "$terminal"
sleep "$warmup"

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# Runs one phase; prints the pet's CPU share of one core, and the keys typed a second.
phase() {
    local typing="$1" a b keys=0 start end
    a=$(cpu_ticks "$pet")
    start=$(date +%s.%N)
    if [ "$typing" = yes ]; then
        keys=$(( seconds * 20 ))
        head -c "$keys" /dev/zero | tr '\0' 'a' >"$work/text"
        # 50 ms between keys: 20 a second.
        xdotool type --delay 50 --file "$work/text"
    else
        sleep "$seconds"
    fi
    end=$(date +%s.%N)
    b=$(cpu_ticks "$pet")
    awk -v a="$a" -v b="$b" -v hz="$ticks" -v s="$start" -v e="$end" -v k="$keys" \
        'BEGIN { printf "%.3f %.1f\n", (b - a) / hz / (e - s) * 100, k / (e - s) }'
}

echo "== the pet's CPU, % of one core, ${seconds} s phases after a ${warmup} s warm-up"
idle_sum=0 typing_sum=0
for round in 1 2; do
    read -r idle _ < <(phase no)
    read -r typing rate < <(phase yes)
    printf 'round %d: idle %7.3f   typing %7.3f (%.1f keys/s)   difference %+.3f\n' "$round" "$idle" "$typing" "$rate" \
        "$(awk -v a="$typing" -v b="$idle" 'BEGIN { print a - b }')"
    idle_sum=$(awk -v a="$idle_sum" -v b="$idle" 'BEGIN { print a + b }')
    typing_sum=$(awk -v a="$typing_sum" -v b="$typing" 'BEGIN { print a + b }')
done
awk -v i="$idle_sum" -v t="$typing_sum" \
    'BEGIN { printf "mean:    idle %7.3f   typing %7.3f   difference %+.3f (goal: at most +0.3)\n", i / 2, t / 2, (t - i) / 2 }'
[ -d "/proc/$pet" ] || echo "(the pet exited during the run)"

if [ -x "$classify" ]; then
    echo
    echo "== classifying one activation (xterm active)"
    "$classify" --benchmark_min_time=0.5
else
    echo "(no $classify: configure the build with -DNOOK_BUILD_BENCH=ON)"
fi
