#!/usr/bin/env bash
# The desktop benchmark. Each subject gets a desktop of its own, all running at once: a private Xvfb with
# openbox (and, in the picom pass, the picom compositor), holding Nookling (an adopted cat, seeded so it walks
# early), a second Nookling from another build (--baseline), the bare Qt window repainted 60 times a second
# (bench/bare_window), and oneko and xpenguins when installed. For each scenario it reports, over --reps
# windows of --seconds, min/median/max of each subject's CPU share of one core (utime + stime from
# /proc/PID/stat), its wake-ups a second (voluntary and involuntary context switches of all its threads) and
# the same for its whole desktop (the subject with its X server, window manager and compositor), with the
# medians' ratios to the bare window's. Figures only: nothing here passes or fails on a threshold.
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
# then resident memory before and after the HUD first shows, the shared libraries mapped at launch, and the
# launch to the first drawn frame (bench/first_frame).
#
#   scripts/bench-desktop.sh [--baseline PATH/TO/nookling|BUILD_DIR] [--seconds 20] [--reps 3] [--warmup 10]
#                            [--asleep] [--compositor none|picom|both] [--launches 15] [--build DIR]
#                            [--variant LABEL:NAME=VALUE[,NAME=VALUE...]]... [--pin CORES] [--quick]
#
# --build takes Nookling and the helpers from a build made beforehand (with -DNOOK_BUILD_BENCH=ON) instead
# of building build-bench/ first. Each --variant runs this build once more as a subject of its own, with the
# environment given (e.g. --variant shm:QT_XCB_NO_MITSHM=0 --variant no-shm:QT_XCB_NO_MITSHM=1); with
# variants the plain "nookling" subject is left out. --pin CORES gives each subject's desktop CORES cores of
# its own (taskset; subject i takes cores i*CORES onwards, wrapping round the machine's). --quick shortens
# the waits between the scenarios (for a smoke run: the figures then say little).
#
# Sampling starts no process per subject: /proc is read with bash builtins, and whether a pet's window moved
# comes from one xev per pet that reports its window's ConfigureNotify events for the whole pass.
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
pin=0
variants=()
settle=2         # seconds for a scenario to start before it is measured
libraries_at=3   # seconds after launch the libraries are counted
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
    --variant) variants+=("$2"); shift 2 ;;
    --pin) pin="$2"; shift 2 ;;
    --quick) settle=1 libraries_at=1; shift ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
    esac
done
[ -d "$baseline" ] && baseline="$baseline/app/nookling"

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
for tool in Xvfb openbox xdotool xterm xev; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/install-deps.sh)" >&2; exit 1; }
done
# Other programs of the kind, compared when installed (Debian puts them in /usr/games).
optional_program() { command -v "$1" || { [ -x "/usr/games/$1" ] && echo "/usr/games/$1"; } || true; }
oneko="$(optional_program oneko)"
xpenguins="$(optional_program xpenguins)"
cores=$(nproc)

work="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# --- sampling: builtins only, so that reading N subjects every second starts no process ---
ticks=$(getconf CLK_TCK)
# A descriptor that never has anything to read: waiting on it with a timeout is a sleep without a process.
exec {idle_fd}<> <(:)
# Microseconds since the epoch, into $now.
clock() { now=${EPOCHREALTIME//[!0-9]/}; }
# Waits until the clock reads $1 microseconds (at once when it is past).
sleep_until() {
    clock
    local left=$(($1 - now))
    [ "$left" -gt 0 ] || return 0
    local fraction
    printf -v fraction '%06d' $((left % 1000000))
    read -r -t "$((left / 1000000)).$fraction" -u "$idle_fd" _ || true
}
# utime + stime of the processes given, in ticks, into $cpu; a process gone adds nothing.
cpu_ticks() {
    local p line fields
    cpu=0
    for p in "$@"; do
        { read -r line <"/proc/$p/stat"; } 2>/dev/null || continue
        # The command name (field 2) may hold spaces and parentheses: fields count from its closing one.
        read -r -a fields <<<"${line##*) }"
        cpu=$((cpu + fields[11] + fields[12]))
    done
}
# Context switches thread by thread, into the associative array named $1 (thread id and start time ->
# count), for the processes that follow: on a busy machine thread ids come round again within a window, and
# the start time tells a new thread from an old one. A thread that ends while it is read is left out.
switches() {
    declare -gA "$1"
    local -n snapshot_=$1
    shift
    snapshot_=()
    local p t key value count line fields
    for p in "$@"; do
        for t in /proc/"$p"/task/*; do
            count=0
            {
                read -r line <"$t/stat"
                while read -r key value _; do
                    case "$key" in voluntary_ctxt_switches: | nonvoluntary_ctxt_switches:) count=$((count + value)) ;; esac
                done <"$t/status"
            } 2>/dev/null || continue
            read -r -a fields <<<"${line##*) }"
            snapshot_[${t##*/}:${fields[19]}]=$count
        done
    done
}
# The switches from snapshot $1 to snapshot $2, into $switched: a thread that ended took its count with it,
# so a window's figure is the growth of the threads alive at its end (one born within it counts from 0).
switch_growth() {
    local -n before_=$1 after_=$2
    local t
    switched=0
    for t in "${!after_[@]}"; do switched=$((switched + after_[$t] - ${before_[$t]:-0})); done
}
copy_snapshot() {
    declare -gA "$2"
    local -n from_=$1 to_=$2
    local t
    to_=()
    for t in "${!from_[@]}"; do to_[$t]=${from_[$t]}; done
}
# Resident memory of a process in MB, into $rss.
rss_mb() {
    local key value _
    rss=-
    { while read -r key value _; do [ "$key" = VmRSS: ] && { printf -v rss '%d.%d' $((value / 1024)) $((value % 1024 * 10 / 1024)); break; }; done <"/proc/$1/status"; } 2>/dev/null || true
}
libraries() { awk '$6 ~ /\.so/ { print $6 }' "/proc/$1/maps" | sort -u | wc -l; }
# Whether the process maps memory it shares with the X server (MIT-SHM: a segment the server made, or SysV).
x_shared_memory() { if grep -qE 'memfd:xorg|/SYSV' "/proc/$1/maps"; then echo yes; else echo no; fi; }

# Ticks $1 over $2 microseconds as a share of one core in %, with two decimals, into $share.
share() {
    local hundredths=$(($1 * 10000 * 1000000 / (ticks * $2)))
    printf -v share '%d.%02d' $((hundredths / 100)) $((hundredths % 100))
}

# --- the subjects, each on a desktop of its own ---
names=()     # label
kinds=()     # pet, bare or other
programs=()  # what it runs
envs=()      # NAME=VALUE... it runs with
apps=()      # the subject's pid
desks=()     # its X server, window manager and compositor pids
displays=()  # its DISPLAY
homes=()
pinned=()    # the taskset prefix of its desktop, or nothing

make_home() {
    local home="$1"
    rm -rf "$home"
    mkdir -p "$home/run" "$home/.local/share/Nookling"
    chmod 700 "$home/run"
    local saved=$(( $(date +%s) - 978307200 ))
    cat >"$home/.local/share/Nookling/pet_state.json" <<JSON
{
    "coins": 50, "energy": 90, "equippedAccessoryId": "none", "experience": 0, "happiness": 85,
    "hasCompletedOnboarding": true, "hunger": 85, "isGhostMode": false, "isGlobalHotkeysEnabled": true,
    "isMusicReactionEnabled": true, "isSoundEnabled": true, "language": "en", "lastSavedAt": $saved,
    "level": 1, "name": "Milo", "soundVolume": 0.8, "species": "puppetCat", "totalFocusMinutes": 0,
    "unlockedAccessoryIds": ["none"]
}
JSON
}

# The cores of subject $1's desktop as a taskset prefix, into $pin_prefix (empty without --pin).
pin_prefix_of() {
    pin_prefix=()
    [ "$pin" -gt 0 ] || return 0
    local list="" c
    for c in $(seq 0 $((pin - 1))); do list+="${list:+,}$((($1 * pin + c) % cores))"; done
    pin_prefix=(taskset -c "$list")
}

# Starts a display with its window manager (and compositor) on the cores of subject $2; sets $display and
# $desk_pids.
start_desktop() {
    local with_picom="$1" fd_file="$work/display-$RANDOM"
    pin_prefix_of "${2:-0}"
    exec 5>"$fd_file"
    "${pin_prefix[@]}" Xvfb -displayfd 5 -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
    local xvfb=$!
    exec 5>&-
    pids+=("$xvfb")
    for _ in $(seq 200); do [ -s "$fd_file" ] && break; sleep 0.05; done
    display=":$(head -n1 "$fd_file")"
    DISPLAY="$display" "${pin_prefix[@]}" openbox >/dev/null 2>&1 &
    local wm=$!
    pids+=("$wm")
    desk_pids="$xvfb $wm"
    if [ "$with_picom" = 1 ]; then
        DISPLAY="$display" "${pin_prefix[@]}" picom --backend xrender >/dev/null 2>&1 &
        pids+=($!)
        desk_pids="$desk_pids $!"
    fi
}

# What runs a command on subject $1's desktop, with its home, its environment and on its cores, into the
# array $on_desktop. Each part execs the next, so a program started with it in the background is $!.
desktop_command() {
    local i="$1" env_list=()
    [ -z "${envs[$i]:-}" ] || IFS=, read -r -a env_list <<<"${envs[$i]}"
    pin_prefix_of "$i"
    on_desktop=(env DISPLAY="${displays[$i]}" HOME="${homes[$i]}" XDG_RUNTIME_DIR="${homes[$i]}/run" XDG_CONFIG_HOME=
        XDG_DATA_HOME= XDG_CACHE_HOME= "${env_list[@]}" "${pin_prefix[@]}")
}

start_subjects() {
    local with_picom="$1"
    names=() kinds=() programs=() envs=() apps=() desks=() displays=() homes=()
    if [ ${#variants[@]} -eq 0 ]; then
        names+=("nookling"); kinds+=(pet); programs+=("$nookling"); envs+=("")
    fi
    local v
    for v in "${variants[@]}"; do
        names+=("${v%%:*}"); kinds+=(pet); programs+=("$nookling"); envs+=("${v#*:}")
    done
    if [ -n "$baseline" ]; then names+=("baseline"); kinds+=(pet); programs+=("$baseline"); envs+=(""); fi
    names+=("bare window"); kinds+=(bare); programs+=("$bare"); envs+=("")
    if [ -n "$oneko" ]; then names+=("oneko"); kinds+=(other); programs+=("$oneko"); envs+=(""); fi
    if [ -n "$xpenguins" ]; then names+=("xpenguins"); kinds+=(other); programs+=("$xpenguins"); envs+=(""); fi
    local i
    for i in "${!names[@]}"; do
        start_desktop "$with_picom" "$i"
        desks+=("$desk_pids"); displays+=("$display"); homes+=("$work/home-$i")
        make_home "${homes[$i]}"
    done
    # The window managers take the screens before the subjects map their windows.
    sleep 0.5
    for i in "${!names[@]}"; do
        desktop_command "$i"
        NOOK_RANDOM_SEED=3 "${on_desktop[@]}" "${programs[$i]}" >/dev/null 2>&1 &
        pids+=($!)
        apps+=($!)
    done
    started_at=$(date +%s)
}

stop_subjects() {
    local i
    for i in "${!apps[@]}"; do kill "${apps[$i]}" ${desks[$i]} ${move_watchers[$i]:-} 2>/dev/null || true; done
    local fd
    for fd in "${move_fds[@]}"; do exec {fd}<&-; done
    move_watchers=() move_fds=()
    sleep 1
}

is_pet() { [ "${kinds[$1]}" = pet ]; }
pet_window() {
    DISPLAY="${displays[$1]}" xdotool search --all --onlyvisible --pid "${apps[$1]}" --name '^Nookling$' 2>/dev/null |
        head -n1 || true
}

# Whether a pet's window moves: one xev per pet for the whole pass, started with the first split window,
# reports the window's ConfigureNotify events into a file that the sampler reads on as it grows. A moving
# managed window gets the window manager's synthetic events, which carry its place on the screen (the real
# ones carry its place in the frame); an unmanaged window's real events carry its place on the screen.
move_watchers=()  # xev's pid per pet
move_fds=()       # the descriptor its file is read through
move_carry=()     # a line read in part
move_event=()     # within a ConfigureNotify: "pending", then "x,y" once its place is read
move_synthetic=()
move_last=()      # the window's last place seen
start_move_watcher() {
    local i="$1" win
    [ -n "${move_watchers[$i]:-}" ] && return 0
    win=$(pet_window "$i")
    [ -n "$win" ] || return 0
    : >"$work/moves-$i"
    DISPLAY="${displays[$i]}" xev -id "$win" -event structure >"$work/moves-$i" 2>/dev/null &
    pids+=($!)
    move_watchers[$i]=$!
    local fd
    exec {fd}<"$work/moves-$i"
    move_fds[$i]=$fd
    move_carry[$i]="" move_event[$i]="" move_synthetic[$i]=0 move_last[$i]=""
}
# Reads what pet $1's watcher wrote since the last call; sets $moved to 1 when the window's place changed.
read_moves() {
    local i="$1" line
    moved=0
    [ -n "${move_fds[$i]:-}" ] || return 0
    while true; do
        if ! IFS= read -r -u "${move_fds[$i]}" line; then
            move_carry[$i]+="$line"
            break
        fi
        line="${move_carry[$i]}$line"
        move_carry[$i]=""
        case "$line" in
        ConfigureNotify*)
            move_event[$i]=pending
            move_synthetic[$i]=0
            [[ "$line" == *"synthetic YES"* ]] && move_synthetic[$i]=1
            ;;
        *override*)
            [ -n "${move_event[$i]}" ] || continue
            if [[ "$line" == *"override YES"* ]] || [ "${move_synthetic[$i]}" = 1 ]; then
                local place="${move_event[$i]}"
                if [ "$place" != pending ] && [ "$place" != "${move_last[$i]}" ]; then
                    [ -n "${move_last[$i]}" ] && moved=1
                    move_last[$i]="$place"
                fi
            fi
            move_event[$i]=""
            ;;
        *)
            [ -n "${move_event[$i]}" ] && [[ "$line" =~ \((-?[0-9]+),(-?[0-9]+)\) ]] &&
                move_event[$i]="${BASH_REMATCH[1]},${BASH_REMATCH[2]}"
            ;;
        esac
    done
    return 0
}

# One measurement window of $seconds: per subject, CPU % and wake-ups/s of the subject and of its desktop
# appended to $work/m-<scenario>-<i>; with "split", each second is also filed as still or walking by
# whether the pet's window moved, into $work/s-<scenario>-<kind>-<i> as "ticks switches microseconds".
measure_window() {
    local scenario="$1" split="${2:-}" i t
    local a0=() d0=() began
    if [ -n "$split" ]; then
        for i in "${!apps[@]}"; do is_pet "$i" && start_move_watcher "$i"; done
    fi
    clock
    began=$now
    for i in "${!apps[@]}"; do
        cpu_ticks "${apps[$i]}"; a0[$i]=$cpu
        cpu_ticks "${apps[$i]}" ${desks[$i]}; d0[$i]=$cpu
        switches "app0_$i" "${apps[$i]}"
        switches "desk0_$i" "${apps[$i]}" ${desks[$i]}
    done
    # Seconds back to back, each read at the end of the one before: a slow reading shortens the next
    # second instead of stretching the window.
    local c0=() t0=()
    if [ -n "$split" ]; then
        for i in "${!apps[@]}"; do
            is_pet "$i" || continue
            clock; t0[$i]=$now
            cpu_ticks "${apps[$i]}"; c0[$i]=$cpu
            switches "second0_$i" "${apps[$i]}"
            read_moves "$i"
        done
    fi
    for t in $(seq "$seconds"); do
        sleep_until $((began + t * 1000000))
        [ -n "$split" ] || continue
        for i in "${!apps[@]}"; do
            is_pet "$i" || continue
            local kind=still
            read_moves "$i"
            [ "$moved" = 1 ] && kind=walking
            clock
            cpu_ticks "${apps[$i]}"
            switches "second1_$i" "${apps[$i]}"
            switch_growth "second0_$i" "second1_$i"
            printf '%d %d %d\n' $((cpu - c0[i])) "$switched" $((now - t0[i])) >>"$work/s-$scenario-$kind-$i"
            t0[$i]=$now c0[$i]=$cpu
            copy_snapshot "second1_$i" "second0_$i"
        done
    done
    # Shares of the time that passed.
    clock
    local elapsed=$((now - began))
    for i in "${!apps[@]}"; do
        [ -d "/proc/${apps[$i]}" ] || { echo "exited" >>"$work/m-$scenario-$i"; continue; }
        local a1 d1 sw dsw
        cpu_ticks "${apps[$i]}"; a1=$cpu
        cpu_ticks "${apps[$i]}" ${desks[$i]}; d1=$cpu
        switches "app1_$i" "${apps[$i]}"; switch_growth "app0_$i" "app1_$i"; sw=$switched
        switches "desk1_$i" "${apps[$i]}" ${desks[$i]}; switch_growth "desk0_$i" "desk1_$i"; dsw=$switched
        local app_share
        share $((a1 - a0[i])) "$elapsed"
        app_share=$share
        share $((d1 - d0[i])) "$elapsed"
        printf '%s %d %s %d\n' "$app_share" $((sw * 1000000 / elapsed)) "$share" $((dsw * 1000000 / elapsed)) \
            >>"$work/m-$scenario-$i"
    done
}

# The reports: one awk a table, which reads the figures of every subject ("name<TAB>file" lines in
# $table_files), medians them and divides by the bare window's.
table_files() {
    local prefix="$1" i
    table=""
    for i in "${!names[@]}"; do table+="${names[$i]}"$'\t'"$prefix-$i"$'\n'; done
}
table_awk='
function load(k, c, line, v, n) {
    n = 0
    while ((getline line < file[k]) > 0) {
        if (line == "exited") { gone[k] = 1; continue }
        n++
        split(line, v, " ")
        for (c = 1; c <= 4; c++) val[k, c, n] = v[c]
    }
    close(file[k])
    count[k] = n
}
function median(k, c, i, j, t, n, s) {
    n = count[k]
    if (n == 0) { lo = hi = "-"; return "-" }
    for (i = 1; i <= n; i++) s[i] = val[k, c, i] + 0
    for (i = 2; i <= n; i++) { t = s[i]; for (j = i - 1; j >= 1 && s[j] > t; j--) s[j + 1] = s[j]; s[j + 1] = t }
    lo = s[1]; hi = s[n]
    return s[int((n + 1) / 2)]
}
function ratio(a, b) { return (a != "-" && b != "-" && b > 0) ? sprintf("%.2f", a / b) : "-" }
BEGIN {
    n = split(list, rows, "\n")
    for (k = 1; k < n; k++) { split(rows[k], p, "\t"); name[k] = p[1]; file[k] = p[2]; load(k) }
    for (k = 1; k < n; k++) if (name[k] == bare) for (c = 1; c <= 4; c++) bm[c] = median(k, c)
}'

report() {
    local scenario="$1" title="$2"
    echo
    echo "== $title: $reps x $seconds s; median (min-max); x = the median over the bare window's"
    printf '%-12s %22s %6s %20s %6s | %22s %6s %20s %6s\n' subject "CPU %" "x" "wake-ups/s" "x" \
        "desktop CPU %" "x" "desktop wake-ups/s" "x"
    table_files "$work/m-$scenario"
    awk -v list="$table" -v bare="bare window" "$table_awk"'
    END {
        for (k = 1; k < n; k++) {
            if (gone[k]) { printf "%-12s exited early\n", name[k]; continue }
            if (count[k] == 0) continue
            line = sprintf("%-12s", name[k])
            for (c = 1; c <= 4; c++) {
                m = median(k, c)
                if (c == 3) line = line " |"
                line = line sprintf(" %22s %6s", m " (" lo "-" hi ")", ratio(m, bm[c]))
            }
            print line
        }
    }' </dev/null
}

# The per-second samples of the pets ("ticks switches microseconds" a line), still and walking apart,
# summed into one figure each: CPU % and wake-ups/s, the CPU share over the bare window's whole one.
report_split() {
    local scenario="${1:-awake}" i list=""
    echo "   per second of the same windows, by whether the pet's window moved:"
    for i in "${!names[@]}"; do
        is_pet "$i" || continue
        list+="${names[$i]}"$'\t'"$work/s-$scenario-still-$i"$'\t'"$work/s-$scenario-walking-$i"$'\n'
    done
    table_files "$work/m-$scenario"
    awk -v list="$table" -v bare="bare window" -v pets="$list" -v hz="$ticks" "$table_awk"'
    END {
        np = split(pets, P, "\n")
        for (k = 1; k < np; k++) {
            split(P[k], f, "\t")
            for (w = 2; w <= 3; w++) {
                c = 0; sw = 0; us = 0; seconds = 0
                while ((getline line < f[w]) > 0) { split(line, v, " "); c += v[1]; sw += v[2]; us += v[3]; seconds++ }
                close(f[w])
                cpu = us > 0 ? sprintf("%.2f", c / hz / (us / 1e6) * 100) : "-"
                wake = us > 0 ? sprintf("%.0f", sw / (us / 1e6)) : "-"
                printf "   %-12s %-8s %6s CPU %% (x %s)  %5s wake-ups/s  over %d s\n", f[1], w == 2 ? "still" : "walking",
                       cpu, ratio(cpu, bm[1]), wake, seconds
            }
        }
    }' </dev/null
}

# CPU and wake-ups per key: the typing window less the quiet one before it, medians.
report_keys() {
    echo "   per key (typing less the quiet window before it, medians):"
    local typing
    table_files "$work/m-typing"
    typing="$table"
    table_files "$work/m-quiet"
    awk -v list="$table" -v typing="$typing" -v hz="$ticks" "$table_awk"'
    END {
        for (k = 1; k < n; k++) { qc[k] = median(k, 1); qw[k] = median(k, 2) }
        split("", val); split("", count)
        m = split(typing, T, "\n")
        for (k = 1; k < m; k++) { split(T[k], p, "\t"); file[k] = p[2]; load(k) }
        for (k = 1; k < n; k++) {
            tc = median(k, 1); tw = median(k, 2)
            if (tc == "-" || qc[k] == "-") { printf "   %-12s -\n", name[k]; continue }
            printf "   %-12s %6.3f ms of CPU, %5.2f wake-ups per key\n", name[k], (tc - qc[k]) * 10 / 25, (tw - qw[k]) / 25
        }
    }' </dev/null
}

report_rss() {
    echo
    echo "== resident memory (MB), $1"
    local i
    for i in "${!names[@]}"; do
        [ -d "/proc/${apps[$i]}" ] || continue
        rss_mb "${apps[$i]}"
        printf '%-12s %6s\n' "${names[$i]}" "$rss"
    done
}

# The pet's HUD: a click on the pet (retried: it may be walking) until the HUD window shows; prints its
# geometry as "x y".
open_hud() {
    local i="$1" try hud=""
    for try in 1 2 3 4 5; do
        local win g px py
        win=$(pet_window "$i")
        [ -n "$win" ] || { sleep 0.5; continue; }
        g=$(DISPLAY="${displays[$i]}" xdotool getwindowgeometry --shell "$win" 2>/dev/null |
            awk -F= '$1 == "X" || $1 == "Y" { printf "%s ", $2 }')
        read -r px py <<<"$g"
        [ -n "${py:-}" ] || continue
        DISPLAY="${displays[$i]}" xdotool mousemove $((px + 70)) $((py + 80)) sleep 0.1 click 1
        local wait
        for wait in $(seq 15); do
            sleep 0.2
            hud=$(DISPLAY="${displays[$i]}" xdotool search --onlyvisible --name '^Nookling HUD$' 2>/dev/null | head -n1 || true)
            [ -n "$hud" ] && break 2
        done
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

# A later launch hands the link to the running pet and leaves (bounded: a stuck one must not stop the run).
send_link() {
    desktop_command "$1"
    timeout 10 "${on_desktop[@]}" "${programs[$1]}" "$2" >/dev/null 2>&1 || true
}

run_pass() {
    local mode="$1" with_picom=0
    [ "$mode" = picom ] && with_picom=1
    rm -f "$work"/m-* "$work"/s-*
    start_subjects "$with_picom"
    sleep "$libraries_at"
    echo
    echo "######## $mode: one desktop per subject (Xvfb 1600x1000, openbox$([ "$with_picom" = 1 ] && echo ", picom xrender"))$([ "$pin" -gt 0 ] && echo ", $pin core(s) each")"
    local i
    echo "== shared libraries mapped $libraries_at s after launch, and whether X shared memory is in use"
    for i in "${!names[@]}"; do
        [ -d "/proc/${apps[$i]}" ] &&
            printf '%-12s %4s   X shared memory: %s\n' "${names[$i]}" "$(libraries "${apps[$i]}")" "$(x_shared_memory "${apps[$i]}")"
    done
    sleep "$warmup"

    local r
    for r in $(seq "$reps"); do measure_window awake split; done
    report awake "awake (standing, sitting, walking as it chooses)"
    report_split

    report_rss "before the HUD first shows"

    if [ "$asleep" = 1 ]; then
        local wait=$(( started_at + 630 - $(date +%s) ))
        if [ "$wait" -gt 0 ]; then sleep "$wait"; fi
        for r in $(seq "$reps"); do measure_window asleep split; done
        report asleep "asleep (no input for over ten minutes)"
        # The engine goes on choosing actions while the user is away: between naps the pet walks and runs.
        report_split asleep
    fi

    for r in $(seq "$reps"); do
        for i in "${!names[@]}"; do is_pet "$i" && send_link "$i" "nookling://stretch"; done
        sleep "$settle"
        measure_window stretch
        # The routine lasts about 26 s: the next one starts after it.
        if [ "$r" -lt "$reps" ]; then sleep $(( seconds < 24 ? 26 - seconds : 2 )); fi
    done
    report stretch "stretch routine running"

    # Typing: an xterm with the focus on every desktop, the same keys into each.
    local terms=()
    for i in "${!names[@]}"; do
        desktop_command "$i"
        "${on_desktop[@]}" xterm -geometry 80x24+20+20 -e cat >/dev/null 2>&1 &
        pids+=($!); terms+=($!)
    done
    sleep "$settle"
    for r in $(seq "$reps"); do
        measure_window quiet
        local typists=()
        for i in "${!names[@]}"; do
            # 25 keys a second for the whole window.
            desktop_command "$i"
            "${on_desktop[@]}" xdotool type --delay 40 "$(head -c $((seconds * 25)) /dev/zero | tr '\0' 'a')" &
            typists+=($!)
        done
        measure_window typing
        wait "${typists[@]}" 2>/dev/null || true
    done
    report quiet "quiet, just before each typing window"
    report typing "typing 25 keys a second into an xterm"
    report_keys
    kill "${terms[@]}" 2>/dev/null || true

    start_breathing
    sleep "$settle"
    # The session lasts a minute: the windows share it.
    local whole=$seconds
    seconds=$(( 54 / reps < seconds ? 54 / reps : seconds ))
    for r in $(seq "$reps"); do measure_window breathing; done
    report breathing "breathing card running (HUD open on the Focus tab)"
    seconds=$whole
    report_rss "after the HUD first showed (breathing card open)"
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
echo
echo "== done"
