#!/usr/bin/env bash
# The desktop benchmark. Each subject gets a desktop of its own, all running at once: a private Xvfb with
# openbox (and, in the picom pass, the picom compositor), holding Nookling (an adopted cat, seeded so it walks
# early), a second Nookling from another build (--baseline), the bare Qt window repainted 60 times a second
# (bench/bare_window), and oneko when installed. For each scenario it reports, over --reps windows of
# --seconds, min/median/max of each subject's CPU share of one core (utime + stime from /proc/PID/stat),
# its wake-ups a second (voluntary and involuntary context switches of all its threads) and the same for its
# whole desktop (the subject with its X server, window manager and compositor), with the medians' ratios to
# the bare window's. Figures only: nothing here passes or fails on a threshold.
#
# Scenarios, in the order they run (the pets' own clocks decide what they do; no input reaches them before
# the typing):
#   awake       the first minutes, split per second into "still" (the pet's window did not move) and
#               "walking" (it moved), besides the whole;
#   asleep      (with --asleep) after ten minutes without input, when the pet dozes off between the walks
#               it still takes, split per second into "still" and "walking" as above;
#   stretch     the stretch routine, started with a nookling://stretch link;
#   typing      an xterm on each desktop typed into at about 25 keys a second (xdotool), against a quiet
#               window just before: CPU and wake-ups per key;
#   breathing   the box-breathing card running in the HUD (opened with a click on the pet);
# then resident memory with the HUD built, the shared libraries mapped at launch, and the launch to the
# first drawn frame (bench/first_frame).
#
#   scripts/bench-desktop.sh [--baseline PATH/TO/nookling] [--seconds 20] [--reps 3] [--warmup 10]
#                            [--asleep] [--compositor none|picom|both] [--launches 15] [--build DIR]
#
# --build takes Nookling and the helpers from a build made beforehand (with -DNOOK_BUILD_BENCH=ON) instead
# of building build-bench/ first.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds=20
reps=3
warmup=10
launches=15
asleep=0
compositor=both
baseline=""
prebuilt=""
args=("$@")
while [ $# -gt 0 ]; do
    case "$1" in
    --baseline) baseline="${2:+$(realpath "$2")}"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --reps) reps="$2"; shift 2 ;;
    --warmup) warmup="$2"; shift 2 ;;
    --launches) launches="$2"; shift 2 ;;
    --asleep) asleep=1; shift ;;
    --compositor) compositor="$2"; shift 2 ;;
    --build) prebuilt="$(realpath "$2")"; shift 2 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
    esac
done

# A desktop session has a session bus, which Qt's accessibility and input method look for at start (without
# one, each launch would try to start a bus of its own).
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-run-session >/dev/null; then
    exec dbus-run-session -- "$0" "${args[@]}"
fi

if [ -n "$prebuilt" ]; then
    NOOK_BUILD_DIR="$prebuilt"
else
    export NOOK_BUILD_DIR="${NOOK_BENCH_DIR:-$root/build-bench}" NOOK_BUILD_TYPE=Release
    "$root/scripts/build.sh" -DNOOK_BUILD_BENCH=ON -DNOOK_BUILD_TESTS=OFF >/dev/null
fi
nookling="$NOOK_BUILD_DIR/app/nookling"
bare="$NOOK_BUILD_DIR/bench/bare_window"
watcher="$NOOK_BUILD_DIR/bench/first_frame"
for tool in Xvfb openbox xdotool xterm; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/install-deps.sh)" >&2; exit 1; }
done
oneko="$(command -v oneko || ls /usr/games/oneko 2>/dev/null || true)"

work="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

ticks=$(getconf CLK_TCK)
cpu_ticks() { for p in "$@"; do awk '{ print $14 + $15 }' "/proc/$p/stat" 2>/dev/null || echo 0; done | awk '{ n += $1 } END { print n + 0 }'; }
# Context switches, thread by thread ("tid:count ..."): a thread that ends takes its count with it, so a
# window's figure is the growth of the threads alive at its end (a thread born within it counts from 0).
switches() {
    local p t
    for p in "$@"; do
        for t in /proc/"$p"/task/*; do
            awk -v t="${t##*/}" '/_ctxt_switches/ { n += $2 } END { if (NR) printf "%s:%d ", t, n }' "$t/status" 2>/dev/null
        done
    done
}
# The switches made since the snapshot $1 by the threads of the processes that follow.
switched() {
    local before="$1"; shift
    awk -v a="$before" -v b="$(switches "$@")" 'BEGIN {
        n = split(a, x, " "); for (i = 1; i <= n; i++) { split(x[i], kv, ":"); was[kv[1]] = kv[2] }
        m = split(b, y, " "); for (i = 1; i <= m; i++) { split(y[i], kv, ":"); d += kv[2] - ((kv[1] in was) ? was[kv[1]] : 0) }
        print d + 0 }'
}
rss_mb() { awk '/VmRSS/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }
libraries() { awk '$6 ~ /\.so/ { print $6 }' "/proc/$1/maps" | sort -u | wc -l; }
median_min_max() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) { print "- - -"; exit } print v[int((NR + 1) / 2)], v[1], v[NR] }'; }

# --- the subjects, each on a desktop of its own ---
names=()     # label
apps=()      # the subject's pid
desks=()     # its X server, window manager and compositor pids
displays=()  # its DISPLAY
homes=()

make_home() {
    local home="$1"
    rm -rf "$home"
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

# Starts a display with its window manager (and compositor); sets $display and $desk_pids.
start_desktop() {
    local with_picom="$1" fd_file="$work/display-$RANDOM"
    exec 5>"$fd_file"
    Xvfb -displayfd 5 -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
    local xvfb=$!
    exec 5>&-
    pids+=("$xvfb")
    for _ in $(seq 100); do [ -s "$fd_file" ] && break; sleep 0.05; done
    display=":$(head -n1 "$fd_file")"
    DISPLAY="$display" openbox >/dev/null 2>&1 &
    local wm=$!
    pids+=("$wm")
    desk_pids="$xvfb $wm"
    if [ "$with_picom" = 1 ]; then
        DISPLAY="$display" picom --backend xrender >/dev/null 2>&1 &
        pids+=($!)
        desk_pids="$desk_pids $!"
    fi
}

start_subjects() {
    local with_picom="$1"
    names=() apps=() desks=() displays=() homes=()
    local labels=("nookling") programs=("$nookling")
    if [ -n "$baseline" ]; then labels+=("baseline"); programs+=("$baseline"); fi
    labels+=("bare window"); programs+=("$bare")
    if [ -n "$oneko" ]; then labels+=("oneko"); programs+=("$oneko"); fi
    for i in "${!labels[@]}"; do
        start_desktop "$with_picom"
        local home="$work/home-$i"
        make_home "$home"
        sleep 0.5
        DISPLAY="$display" HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_CONFIG_HOME= XDG_DATA_HOME= \
            XDG_CACHE_HOME= NOOK_RANDOM_SEED=3 "${programs[$i]}" >/dev/null 2>&1 &
        pids+=($!)
        names+=("${labels[$i]}"); apps+=($!); desks+=("$desk_pids"); displays+=("$display"); homes+=("$home")
    done
    started_at=$(date +%s)
}

stop_subjects() {
    for i in "${!apps[@]}"; do kill "${apps[$i]}" ${desks[$i]} 2>/dev/null || true; done
    sleep 1
}

is_pet() { [ "${names[$1]}" = nookling ] || [ "${names[$1]}" = baseline ]; }
pet_window() {
    DISPLAY="${displays[$1]}" xdotool search --all --onlyvisible --pid "${apps[$1]}" --name '^Nookling$' 2>/dev/null |
        head -n1
}
window_x() { DISPLAY="${displays[$1]}" xdotool getwindowgeometry --shell "$2" 2>/dev/null | awk -F= '$1 == "X" { print $2 }'; }

# One measurement window of $seconds: per subject, CPU % and wake-ups/s of the subject and of its desktop
# appended to $work/m-<scenario>-<i>; with "split", each second is also filed as still or walking by
# whether the pet's window moved.
measure_window() {
    local scenario="$1" split="${2:-}"
    local n=${#apps[@]} i
    local a0=() d0=() s0=() ds0=() win=() last_x=() began
    began=$(date +%s.%N)
    for i in $(seq 0 $((n - 1))); do
        a0[$i]=$(cpu_ticks "${apps[$i]}"); s0[$i]=$(switches "${apps[$i]}")
        d0[$i]=$(cpu_ticks "${apps[$i]}" ${desks[$i]}); ds0[$i]=$(switches "${apps[$i]}" ${desks[$i]})
        win[$i]=""
        if [ -n "$split" ] && is_pet "$i"; then win[$i]=$(pet_window "$i"); last_x[$i]=$(window_x "$i" "${win[$i]}"); fi
    done
    local t
    for t in $(seq "$seconds"); do
        local c0=() w0=() t0=()
        if [ -n "$split" ]; then
            for i in $(seq 0 $((n - 1))); do
                t0[$i]=$(date +%s.%N); c0[$i]=$(cpu_ticks "${apps[$i]}"); w0[$i]=$(switches "${apps[$i]}")
            done
        fi
        sleep 1
        if [ -n "$split" ]; then
            for i in $(seq 0 $((n - 1))); do
                [ -n "${win[$i]}" ] || continue
                local x kind=still
                x=$(window_x "$i" "${win[$i]}")
                [ "$x" != "${last_x[$i]}" ] && kind=walking
                last_x[$i]=$x
                # Each sample with the time it covers: reading the others takes time of its own.
                echo "$(( $(cpu_ticks "${apps[$i]}") - c0[$i] )) $(switched "${w0[$i]}" "${apps[$i]}")" \
                    "$(awk -v a="${t0[$i]}" -v b="$(date +%s.%N)" 'BEGIN { print b - a }')" >>"$work/s-$scenario-$kind-$i"
            done
        fi
    done
    # Shares of the time that passed: reading the pets' windows every second makes a window longer than
    # $seconds on a busy machine.
    local elapsed
    elapsed=$(awk -v a="$began" -v b="$(date +%s.%N)" 'BEGIN { print b - a }')
    for i in $(seq 0 $((n - 1))); do
        [ -d "/proc/${apps[$i]}" ] || { echo "exited" >>"$work/m-$scenario-$i"; continue; }
        awk -v a0="${a0[$i]}" -v a1="$(cpu_ticks "${apps[$i]}")" -v sw="$(switched "${s0[$i]}" "${apps[$i]}")" \
            -v d0="${d0[$i]}" -v d1="$(cpu_ticks "${apps[$i]}" ${desks[$i]})" \
            -v dsw="$(switched "${ds0[$i]}" "${apps[$i]}" ${desks[$i]})" -v hz="$ticks" -v s="$elapsed" \
            'BEGIN { printf "%.2f %.0f %.2f %.0f\n", (a1 - a0) / hz / s * 100, sw / s,
                     (d1 - d0) / hz / s * 100, dsw / s }' >>"$work/m-$scenario-$i"
    done
}

# Per-second samples filed by measure_window, summed into one figure per pet: CPU % and wake-ups/s.
split_figure() {
    local file="$1"
    [ -s "$file" ] || { echo "- - 0"; return; }
    awk -v hz="$ticks" '{ c += $1; w += $2; s += $3 } END { printf "%.2f %.0f %d\n", c / hz / s * 100, w / s, NR }' "$file"
}

bare_index() { local i; for i in "${!names[@]}"; do [ "${names[$i]}" = "bare window" ] && echo "$i"; done; }
column() { awk -v c="$2" '$1 != "exited" { print $c }' "$1" | median_min_max; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0 && a != "-") printf "%.2f", a / b; else print "-" }'; }

report() {
    local scenario="$1" title="$2"
    local b
    b=$(bare_index)
    echo
    echo "== $title: $reps x $seconds s; median (min-max); x = the median over the bare window's"
    printf '%-12s %22s %6s %20s %6s | %22s %6s %20s %6s\n' subject "CPU %" "x" "wake-ups/s" "x" \
        "desktop CPU %" "x" "desktop wake-ups/s" "x"
    local bm=() i
    for c in 1 2 3 4; do read -r bm[$c] _ _ <<<"$(column "$work/m-$scenario-$b" "$c")"; done
    for i in "${!names[@]}"; do
        local f="$work/m-$scenario-$i"
        [ -f "$f" ] || continue
        if grep -q exited "$f"; then printf '%-12s exited early\n' "${names[$i]}"; continue; fi
        local line=""
        for c in 1 2 3 4; do
            local med lo hi
            read -r med lo hi <<<"$(column "$f" "$c")"
            local cell="$med ($lo-$hi)"
            if [ "$c" = 3 ]; then line+=" |"; fi
            line+=$(printf ' %22s %6s' "$cell" "$(ratio "$med" "${bm[$c]}")")
        done
        printf '%-12s%s\n' "${names[$i]}" "$line"
    done
}

report_split() {
    local scenario="${1:-awake}" b
    b=$(bare_index)
    local bare_cpu
    read -r bare_cpu _ _ <<<"$(column "$work/m-$scenario-$b" 1)"
    echo "   per second of the same windows, by whether the pet's window moved:"
    local i kind
    for i in "${!names[@]}"; do
        is_pet "$i" || continue
        for kind in still walking; do
            local cpu wake count
            read -r cpu wake count <<<"$(split_figure "$work/s-$scenario-$kind-$i")"
            printf '   %-10s %-8s %6s CPU %% (x %s)  %5s wake-ups/s  over %s s\n' "${names[$i]}" "$kind" "$cpu" \
                "$(ratio "$cpu" "$bare_cpu")" "$wake" "$count"
        done
    done
}

# The pet's HUD: a click on the pet (retried: it may be walking) until the HUD window shows; prints its
# geometry as "x y".
open_hud() {
    local i="$1" try hud=""
    for try in 1 2 3 4 5; do
        local win g
        win=$(pet_window "$i")
        g=$(DISPLAY="${displays[$i]}" xdotool getwindowgeometry --shell "$win" | awk -F= '$1 == "X" || $1 == "Y" { printf "%s ", $2 }')
        read -r px py <<<"$g"
        DISPLAY="${displays[$i]}" xdotool mousemove $((px + 70)) $((py + 80)) sleep 0.1 click 1
        sleep 1.5
        hud=$(DISPLAY="${displays[$i]}" xdotool search --onlyvisible --name '^Nookling HUD$' 2>/dev/null | head -n1)
        [ -n "$hud" ] && break
    done
    [ -n "$hud" ] || return 1
    DISPLAY="${displays[$i]}" xdotool getwindowgeometry --shell "$hud" | awk -F= '$1 == "X" || $1 == "Y" { printf "%s ", $2 }'
}

# Starts a breathing session in each pet's HUD: the Focus tab, then the box-breathing entry, which opens
# the card with the session running (a minute of it).
start_breathing() {
    local i
    for i in "${!names[@]}"; do
        is_pet "$i" || continue
        local hx hy
        read -r hx hy <<<"$(open_hud "$i" || echo "- -")"
        [ "$hx" = - ] && { echo "(no HUD on ${names[$i]}'s desktop)"; continue; }
        # The Focus tab: second of the four on the dock.
        DISPLAY="${displays[$i]}" xdotool mousemove $((hx + 26 + 312 * 3 / 8)) $((hy + 26 + 48 + 12 + 16)) sleep 0.3 click 1
        sleep 1
        DISPLAY="${displays[$i]}" xdotool mousemove $((hx + 182)) $((hy + 346)) sleep 0.3 click 1
    done
}

send_link() {
    local i="$1" link="$2" program="$nookling"
    [ "${names[$i]}" = baseline ] && program="$baseline"
    DISPLAY="${displays[$i]}" HOME="${homes[$i]}" XDG_RUNTIME_DIR="${homes[$i]}/run" XDG_CONFIG_HOME= \
        XDG_DATA_HOME= XDG_CACHE_HOME= "$program" "$link" >/dev/null 2>&1 || true
}

run_pass() {
    local mode="$1" with_picom=0
    [ "$mode" = picom ] && with_picom=1
    rm -f "$work"/m-* "$work"/s-*
    start_subjects "$with_picom"
    sleep 3
    echo
    echo "######## $mode: one desktop per subject (Xvfb 1600x1000, openbox$([ "$with_picom" = 1 ] && echo ", picom xrender"))"
    local i
    echo "== shared libraries mapped 3 s after launch"
    for i in "${!names[@]}"; do
        [ -d "/proc/${apps[$i]}" ] && printf '%-12s %4s\n' "${names[$i]}" "$(libraries "${apps[$i]}")"
    done
    sleep "$warmup"

    local r
    for r in $(seq "$reps"); do measure_window awake split; done
    report awake "awake (standing, sitting, walking as it chooses)"
    report_split

    echo
    echo "== resident memory (MB), HUD built"
    for i in "${!names[@]}"; do
        [ -d "/proc/${apps[$i]}" ] && printf '%-12s %6s\n' "${names[$i]}" "$(rss_mb "${apps[$i]}")"
    done

    if [ "$asleep" = 1 ]; then
        local wait=$(( started_at + 630 - $(date +%s) ))
        [ "$wait" -gt 0 ] && sleep "$wait"
        for r in $(seq "$reps"); do measure_window asleep split; done
        report asleep "asleep (no input for over ten minutes)"
        # The engine goes on choosing actions while the user is away: between naps the pet walks and runs.
        report_split asleep
    fi

    for r in $(seq "$reps"); do
        for i in "${!names[@]}"; do is_pet "$i" && send_link "$i" "nookling://stretch"; done
        sleep 2
        measure_window stretch
        sleep $(( seconds < 24 ? 26 - seconds : 2 ))
    done
    report stretch "stretch routine running"

    # Typing: an xterm with the focus on every desktop, the same keys into each.
    local terms=()
    for i in "${!names[@]}"; do
        DISPLAY="${displays[$i]}" xterm -geometry 80x24+20+20 -e cat >/dev/null 2>&1 &
        pids+=($!); terms+=($!)
    done
    sleep 2
    for r in $(seq "$reps"); do
        measure_window quiet
        local typists=()
        for i in "${!names[@]}"; do
            # 25 keys a second for the whole window.
            DISPLAY="${displays[$i]}" xdotool type --delay 40 "$(head -c $((seconds * 25)) /dev/zero | tr '\0' 'a')" &
            typists+=($!)
        done
        measure_window typing
        wait "${typists[@]}" 2>/dev/null || true
    done
    report quiet "quiet, just before each typing window"
    report typing "typing 25 keys a second into an xterm"
    echo "   per key (typing less the quiet window before it, medians):"
    for i in "${!names[@]}"; do
        local qc qw tc tw
        read -r qc _ _ <<<"$(column "$work/m-quiet-$i" 1)"; read -r qw _ _ <<<"$(column "$work/m-quiet-$i" 2)"
        read -r tc _ _ <<<"$(column "$work/m-typing-$i" 1)"; read -r tw _ _ <<<"$(column "$work/m-typing-$i" 2)"
        awk -v n="${names[$i]}" -v qc="$qc" -v qw="$qw" -v tc="$tc" -v tw="$tw" \
            'BEGIN { printf "   %-10s %6.3f ms of CPU, %5.2f wake-ups per key\n", n, (tc - qc) * 10 / 25, (tw - qw) / 25 }'
    done
    kill "${terms[@]}" 2>/dev/null || true

    start_breathing
    sleep 2
    # The session lasts a minute: the windows share it.
    local whole=$seconds
    seconds=$(( 54 / reps < seconds ? 54 / reps : seconds ))
    for r in $(seq "$reps"); do measure_window breathing; done
    report breathing "breathing card running (HUD open on the Focus tab)"
    seconds=$whole
    if [ -n "${NOOK_BENCH_SHOT:-}" ]; then
        for i in "${!names[@]}"; do DISPLAY="${displays[$i]}" import -window root "$NOOK_BENCH_SHOT-$mode-$i.png"; done
    fi

    stop_subjects
}

# Launch to the first frame drawn into a window of the program's own, alternating the programs.
launch_times() {
    [ "$launches" -gt 0 ] || return 0
    [ -x "$watcher" ] || { echo "(no bench/first_frame: install libxcb-damage0-dev)"; return; }
    start_desktop 0
    export DISPLAY="$display"
    local programs=("$nookling") labels=("nookling")
    if [ -n "$baseline" ]; then programs+=("$baseline"); labels+=("baseline"); fi
    programs+=("$bare"); labels+=("bare window")
    for i in "${!programs[@]}"; do : >"$work/launch-$i"; done
    for _ in $(seq "$launches"); do
        for i in "${!programs[@]}"; do
            local home="$work/home-launch"
            make_home "$home"
            HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_CONFIG_HOME= XDG_DATA_HOME= XDG_CACHE_HOME= \
                "$watcher" -- "${programs[$i]}" >>"$work/launch-$i" || true
            sleep 0.3
        done
    done
    echo
    echo "== launch to the first drawn frame, $launches launches each (ms)"
    for i in "${!programs[@]}"; do
        sort -n -k4 "$work/launch-$i" | awk -v name="${labels[$i]}" '
            { map[NR] = $2; frame[NR] = $4 }
            END {
                if (NR == 0) { printf "%-12s no frame seen\n", name; exit }
                m = int((NR + 1) / 2)
                printf "%-12s first frame median %6.1f (min %6.1f, max %6.1f); window mapped at %6.1f\n",
                       name, frame[m], frame[1], frame[NR], map[m]
            }'
    done
}

case "$compositor" in
none) run_pass none ;;
picom) run_pass picom ;;
both)
    run_pass none
    if command -v picom >/dev/null; then run_pass picom; else echo "(picom is not installed: no compositor pass)"; fi
    ;;
*) echo "--compositor: none, picom or both" >&2; exit 2 ;;
esac
launch_times
