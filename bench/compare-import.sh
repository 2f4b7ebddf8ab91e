#!/usr/bin/env bash
# Side-by-side figures of the picture import of two nookling builds, run alternately, each on a private Xvfb
# with openbox: the picture is chosen through the pet's menu and the file dialog, then, while it decodes,
#   link: how long a later launch takes to hand over `nookling://feed` (and whether its feed was run: the
#         experience saved on the way out),
#   term: how long SIGTERM takes to end the app,
#   rss:  how much the app's peak resident memory grew from the dialog to the end.
#   bench/compare-import.sh BASELINE_NOOKLING NEW_NOOKLING [RUNS] [CIRCLES]
# The pictures: an SVG of CIRCLES (default 50000) translucent circles as large as the picture, and a GIF of
# one pixel on a 5790 × 5790 screen with nine data blocks of zeros after its end code. Needs Xvfb, openbox and
# xdotool. A baseline that hangs is killed after 30 s and shown as such.
set -euo pipefail
base="$1" new="$2" runs="${3:-3}" circles="${4:-50000}"
work="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

python3 - "$work" "$circles" <<'PY'
import sys
work, circles = sys.argv[1], int(sys.argv[2])
with open(f"{work}/circles.svg", "w") as f:
    f.write('<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="1000">')
    f.write('<circle cx="500" cy="500" r="500" fill="red" opacity="0.5"/>' * circles)
    f.write("</svg>")
gif = b"GIF89a\x9e\x16\x9e\x16\x80\x00\x00" + b"\x00\x00\x00\xff\xff\xff"
gif += b"\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00" + b"\x02\x02\x44\x01"
gif += (b"\xff" + b"\x00" * 255) * 9 + b"\x00\x3b"
open(f"{work}/junk.gif", "wb").write(gif)
PY

now() { date +%s%N; }
ms() { echo $((($2 - $1) / 1000000)); }
hwm() { awk '/VmHWM/ { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0; }

one() { # program label picture
    local home="$work/home-$RANDOM$RANDOM" display
    mkdir -p "$home/.local/share/Nookling" && mkdir -m 700 "$home/run"
    cat >"$home/.local/share/Nookling/pet_state.json" <<'JSON'
{"species": "puppetCat", "name": "Milo", "hunger": 80, "happiness": 80, "energy": 80, "level": 1,
 "experience": 0, "coins": 50, "equippedAccessoryId": "none", "unlockedAccessoryIds": ["none"],
 "totalFocusMinutes": 0, "hasCompletedOnboarding": true}
JSON
    exec 3< <(Xvfb -displayfd 1 -screen 0 1600x1000x24 -nolisten tcp 2>/dev/null)
    local xvfb=$!
    pids+=("$xvfb")
    read -r display <&3
    export DISPLAY=":$display"
    openbox >/dev/null 2>&1 &
    local wm=$!
    pids+=("$wm")
    sleep 1
    local env=(env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
        XDG_RUNTIME_DIR="$home/run" NOOK_RANDOM_SEED=3)
    "${env[@]}" "$1" >/dev/null 2>&1 &
    local app=$! pet=""
    pids+=("$app")
    for _ in $(seq 100); do
        pet=$(xdotool search --onlyvisible --pid "$app" --name '^Nookling$' 2>/dev/null | head -1) && [ -n "$pet" ] && break
        sleep 0.1
    done
    sleep 1.5
    eval "$(xdotool getwindowgeometry --shell "$pet")"
    xdotool mousemove $((X + 70)) $((Y + 70)) && sleep 0.2 && xdotool click 3 && sleep 0.5
    # The puppet submenu, fourth from the end; the import ends it.
    xdotool key --delay 60 Up Up Up Up Right && sleep 0.4
    xdotool key --delay 60 Down Down Down Down Return && sleep 1
    local before
    before=$(hwm "$app")
    xdotool type --delay 5 "$work/$3" && sleep 0.3 && xdotool key Return && sleep 0.3

    local t0 t1 handed=1
    t0=$(now)
    "${env[@]}" timeout 30 "$1" nookling://feed >/dev/null 2>&1 || handed=0
    t1=$(now)
    local link
    link=$(ms "$t0" "$t1")
    [ "$handed" = 1 ] || link="${link}(refused)"
    sleep 0.5
    local peak
    peak=$(hwm "$app")
    t0=$(now)
    kill -TERM "$app"
    local term=""
    for _ in $(seq 300); do
        kill -0 "$app" 2>/dev/null || { term=$(ms "$t0" "$(now)"); break; }
        sleep 0.1
    done
    if [ -z "$term" ]; then
        kill -9 "$app" 2>/dev/null || true
        term=">30000(killed)"
    fi
    wait "$app" 2>/dev/null || true
    local fed=no
    grep -q '"experience" *: *[1-9]' "$home/.local/share/Nookling/pet_state.json" && fed=yes
    echo "$2 $3: link ${link} ms, fed ${fed}; term ${term} ms; rss +$(((peak - before) / 1024)) MB"
    kill "$wm" "$xvfb" 2>/dev/null || true
    wait "$wm" "$xvfb" 2>/dev/null || true
    exec 3<&-
    rm -rf "$home"
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for run in $(seq "$runs"); do
    for picture in circles.svg junk.gif; do
        one "$base" base "$picture"
        one "$new" new "$picture"
    done
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
