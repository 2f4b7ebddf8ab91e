#!/usr/bin/env bash
# Side-by-side wall time of the fast tests (every CTest entry but the x11, e2e, dbus and bench ones) of two
# test builds, run alternately, each in one `ctest --parallel <cores>` call with scripts/test.sh's sanitizer
# options:
#   bench/compare-fast-tests.sh BASELINE_BUILD_DIR NEW_BUILD_DIR [ROUNDS]
# Each build dir is an ASan test build (build-asan/) inside its checkout.
set -euo pipefail
base="$(cd "$1" && pwd)" new="$(cd "$2" && pwd)" rounds="${3:-3}"
export ASAN_OPTIONS="detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:max_free_fill_size=65536:free_fill_byte=85"
export UBSAN_OPTIONS="print_stacktrace=1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

one() { # build label round
    local checkout
    checkout="$(dirname "$1")"
    (cd "$1" && LSAN_OPTIONS="suppressions=$checkout/tests/lsan.supp:print_suppressions=0" \
        /usr/bin/time -f "%e %U %S" -o "$work/time" xvfb-run -a -s "-screen 0 1600x1000x24" \
        ctest --parallel "$(nproc)" --label-exclude '^(x11|e2e|dbus|bench)$' >"$work/log" 2>&1) || true
    read -r wall user sys <"$work/time"
    echo "$2 round $3: wall ${wall} s, user ${user} s, sys ${sys} s, load before $4;" \
        "$(grep -E 'tests passed' "$work/log")"
}

for round in $(seq "$rounds"); do
    one "$base" base "$round" "$(cut -d' ' -f1 /proc/loadavg)"
    one "$new" new "$round" "$(cut -d' ' -f1 /proc/loadavg)"
done
