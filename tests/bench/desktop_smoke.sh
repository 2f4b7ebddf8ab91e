#!/usr/bin/env bash
# The desktop benchmark, run short (one 1 s window a scenario, one pass, short waits) on the build given, with stand-ins
# on PATH for the optional programs it compares: it must run to its end and print every table, with a row
# for each subject. The figures are not checked.
#
#   tests/bench/desktop_smoke.sh BUILD_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
status=0
PATH="$here/stand-ins:$PATH" "$here/../../scripts/bench-desktop.sh" --build "$1" --seconds 1 --reps 1 --warmup 0 \
    --launches 1 --compositor none --pin 1 --quick >"$out" 2>&1 </dev/null || status=$?
cat "$out"
[ "$status" -eq 0 ] || { echo "FAIL: the benchmark stopped with status $status"; exit 1; }
for heading in "== shared libraries" "== awake" "== resident memory (MB), before" "== stretch" "== typing" \
    "== breathing" "== resident memory (MB), after" "== done"; do
    grep -qF -- "$heading" "$out" || { echo "FAIL: no \"$heading\" table"; exit 1; }
done
for subject in nookling "bare window" oneko xpenguins; do
    [ "$(grep -c -- "^$subject  " "$out")" -ge 6 ] || { echo "FAIL: \"$subject\" lacks rows"; exit 1; }
done
echo "the desktop benchmark ran to its end"
