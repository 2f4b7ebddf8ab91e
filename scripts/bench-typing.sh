#!/usr/bin/env bash
# What typing costs the pet: on a private Xvfb with openbox, Nookling (an adopted cat) runs beside an xterm
# that has the focus. The pet's CPU share of one core (utime + stime from /proc/PID/stat) is measured over
# alternating phases of the same run: idle, typing 20 keys a second, and typing as fast as xdotool goes (the
# keys go through XTEST into the xterm, as a keyboard's would). Then bench/activation_bench times classifying one
# activation (the category rule alone, and reading the active window's application from X and /proc) with
# the xterm active. Figures only: nothing passes or fails here.
#
#   scripts/bench-typing.sh [--build DIR] [--seconds 20] [--warmup 10] [--rounds 3]
#
# DIR is a build with the benchmarks on (default build/, configured with -DNOOK_BUILD_BENCH=ON).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
seconds=20
warmup=10
rounds=3
while [ $# -gt 0 ]; do
    case "$1" in
    --build) build="$(realpath "$2")"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --warmup) warmup="$2"; shift 2 ;;
    --rounds) rounds="$2"; shift 2 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
    esac
done
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-run-session >/dev/null; then
    exec dbus-run-session -- "$0" --build "$build" --seconds "$seconds" --warmup "$warmup" --rounds "$rounds"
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
# Runs one phase, typing with `delay` ms between keys (none: idle); prints the pet's CPU share of one core
# and the keys typed a second. xdotool waits half the delay after each key's press and half after its
# release: 100 ms makes 20 keys a second.
phase() {
    local delay="$1" a b keys=0 start end
    a=$(cpu_ticks "$pet")
    start=$(date +%s.%N)
    if [ "$delay" = none ]; then
        sleep "$seconds"
    else
        keys=$(( seconds * 1000 / delay ))
        head -c "$keys" /dev/zero | tr '\0' 'a' >"$work/text"
        xdotool type --delay "$delay" --file "$work/text"
    fi
    end=$(date +%s.%N)
    b=$(cpu_ticks "$pet")
    awk -v a="$a" -v b="$b" -v hz="$ticks" -v s="$start" -v e="$end" -v k="$keys" \
        'BEGIN { printf "%.3f %.1f\n", (b - a) / hz / (e - s) * 100, k / (e - s) }'
}

# Idle, 20 keys a second, and as fast as xdotool types (which shows the cost of one key above the noise of
# the pet's own behaviour), in turn.
echo "== the pet's CPU, % of one core, ${seconds} s phases after a ${warmup} s warm-up"
printf '%-7s %9s %9s %9s %9s %9s %12s\n' round idle "20/s" "+ vs idle" fast "keys/s" "us per key"
sums="0 0 0 0 0"
for round in $(seq "$rounds"); do
    read -r idle _ < <(phase none)
    read -r typing rate < <(phase 100)
    read -r fast fast_rate < <(phase 4)
    per_key=$(awk -v f="$fast" -v i="$idle" -v r="$fast_rate" 'BEGIN { printf "%.1f", (f - i) / 100 / r * 1e6 }')
    printf '%-7s %9.3f %9.3f %+9.3f %9.3f %9.1f %12s   (20/s phase: %.1f keys/s)\n' "$round" "$idle" "$typing" \
        "$(awk -v a="$typing" -v b="$idle" 'BEGIN { print a - b }')" "$fast" "$fast_rate" "$per_key" "$rate"
    sums=$(awk -v s="$sums" -v i="$idle" -v t="$typing" -v f="$fast" -v r="$fast_rate" \
        'BEGIN { split(s, a, " "); print a[1] + i, a[2] + t, a[3] + f, a[4] + r, a[5] }')
done
awk -v s="$sums" -v n="$rounds" 'BEGIN {
    split(s, a, " "); i = a[1] / n; t = a[2] / n; f = a[3] / n; r = a[4] / n
    per_key = (f - i) / 100 / r
    printf "mean    %9.3f %9.3f %+9.3f %9.3f %9.1f %12.1f\n", i, t, t - i, f, r, per_key * 1e6
    printf "20 keys a second: %+.3f %% of one core measured; %.3f %% from the cost per key (goal: at most +0.3)\n",
        t - i, per_key * 20 * 100
}'
[ -d "/proc/$pet" ] || echo "(the pet exited during the run)"

if [ -x "$classify" ]; then
    echo
    echo "== classifying one activation (xterm active)"
    "$classify" --benchmark_min_time=0.5
else
    echo "(no $classify: configure the build with -DNOOK_BUILD_BENCH=ON)"
fi
