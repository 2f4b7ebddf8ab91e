#!/usr/bin/env bash
# Side-by-side launch figures of two nookling builds, run alternately on one X display:
# launch to the pet panel being mapped (wall time, and the processor time used by then), and resident memory
# 3 s after the start (idle, no sound played).
#   bench/compare-launch.sh BASELINE_NOOKLING NEW_NOOKLING [RUNS]
# Each run starts from a fresh HOME holding an adopted pet, so the panel shows at once. Runs under Xvfb
# when no display is set. Needs the launch_probe program (built with -DNOOK_BUILD_BENCH=ON).
set -euo pipefail
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$@"
fi
base="$1" new="$2" runs="${3:-15}"
probe="${NOOK_LAUNCH_PROBE:-$(dirname "$0")/../build-bench/bench/probe/launch_probe}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

one() { # program label
    local home="$work/home-$RANDOM$RANDOM"
    mkdir -p "$home/.local/share/Nookling" && mkdir -m 700 "$home/run"
    cat >"$home/.local/share/Nookling/pet_state.json" <<'JSON'
{"species": "puppetCat", "name": "Milo", "hunger": 80, "happiness": 80, "energy": 80, "level": 1,
 "experience": 0, "coins": 50, "equippedAccessoryId": "none", "unlockedAccessoryIds": ["none"],
 "totalFocusMinutes": 0, "hasCompletedOnboarding": true}
JSON
    echo "$2 $(HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
        XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=xcb "$probe" 3 "$1")" >>"$work/results"
    rm -rf "$home"
}

for _ in $(seq "$runs"); do
    one "$base" base
    one "$new" new
done

median() { sort -n | awk '{ a[NR] = $1 } END { printf "%.1f (min %.1f, max %.1f, n=%d)", a[int((NR + 1) / 2)], a[1], a[NR], NR }'; }
for label in base new; do
    echo "$label: launch to visible $(awk -v l="$label" '$1 == l { print $2 }' "$work/results" | median) ms;" \
        "processor time by then $(awk -v l="$label" '$1 == l { print $3 }' "$work/results" | median) ms;" \
        "resident $(awk -v l="$label" '$1 == l { print $4 / 1024 }' "$work/results" | median) MB"
done
