#!/usr/bin/env bash
# Figures for the global shortcuts and the music watcher, on a private Xvfb display with openbox and a private
# session bus: hotkey latency (Alt+D by xdotool to the action), wake-ups per second of the idle watchers next
# to the same process without them, and main-thread time for 10,000 PropertiesChanged signals.
# Builds bench/watcher_figures in NOOK_BUILD_DIR (default build/). Figures only: nothing passes or fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${NOOK_BUILD_DIR:-$root/build}"
if [ -z "${NOOK_FIGURES_INNER:-}" ]; then
    cmake -S "$root" -B "$build" -DNOOK_BUILD_BENCH=ON >/dev/null
    cmake --build "$build" --parallel "${NOOK_JOBS:-2}" --target watcher_figures
    export NOOK_FIGURES_INNER=1
    exec xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- "$0" "$@"
fi
program="$build/bench/probe/watcher_figures"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/run"
export HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"
openbox >/dev/null 2>&1 &
wm=$!
sleep 1
echo "== hotkey latency (20 presses of Alt+D)"
"$program" latency 20
echo "== wake-ups while idle (10 s each)"
"$program" idle 10
echo "== 10,000 PropertiesChanged"
"$program" signals 10000
kill "$wm"
