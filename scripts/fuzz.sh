#!/usr/bin/env bash
# Builds the libFuzzer targets in fuzz/ with clang, AddressSanitizer and UBSan into build-fuzz/ (the
# project's own libraries, only those the targets link) and runs each for SECONDS (default 600), all at the
# same time. Each starts from its committed seeds in fuzz/corpus/<target>/, with fuzz/<target>.dict where
# there is one, and adds what it finds to build-fuzz/corpus/<target>/; a crashing input is saved in
# build-fuzz/findings/<target>/. Exits non-zero when the build fails or a target found something.
# scripts/test.sh runs it for a few seconds so the targets keep building.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
#   targets: pet_state url_message url_command atlas_image calendar_links calendar_ics
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${NOOK_FUZZ_DIR:-$root/build-fuzz}"
seconds="${1:-600}"
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(pet_state url_message url_command atlas_image calendar_links calendar_ics)

# clang and its fuzzer runtime come with the project's packages.
"$root/scripts/install-deps.sh"
cxx="${NOOK_FUZZ_CXX:-clang++}"
command -v "$cxx" >/dev/null || cxx=clang++-14

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# -O1 with line tables only: about a third quicker to compile than -O2 -g, and stack traces keep their lines.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
    -DNOOK_SANITIZE=ON -DNOOK_BUILD_FUZZ=ON -DNOOK_BUILD_TESTS=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" --parallel "${NOOK_JOBS:-$(nproc)}" --target "${targets[@]/#/fuzz_}"

mkdir -p "$build/logs" "$build/tmp"
pids=()
for target in "${targets[@]}"; do
    mkdir -p "$build/corpus/$target" "$build/findings/$target"
    extra=()
    # The URL commands print what they run; their output is noise here.
    [ "$target" = url_message ] && extra+=(-close_fd_mask=1)
    # A calendar file is larger than what the seeds suggest.
    [ "$target" = calendar_ics ] && extra+=(-max_len=65536)
    [ -f "$root/fuzz/$target.dict" ] && extra+=(-dict="$root/fuzz/$target.dict")
    # NOOK_FUZZ_SEED fixes the order of the mutations (0, the default, picks one at random).
    TMPDIR="$build/tmp" "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -seed="${NOOK_FUZZ_SEED:-0}" \
        -timeout=25 -print_final_stats=1 \
        -artifact_prefix="$build/findings/$target/" "${extra[@]}" \
        "$build/corpus/$target" "$root/fuzz/corpus/$target" >"$build/logs/$target.log" 2>&1 &
    pids+=($!)
done
failed=()
for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || failed+=("${targets[$i]}")
done

for target in "${targets[@]}"; do
    log="$build/logs/$target.log"
    echo "== $target: $(grep -m1 -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || echo '?') executions," \
        "$(find "$build/corpus/$target" -type f | wc -l) corpus inputs found"
done
for target in "${failed[@]}"; do
    echo "== $target found something (log: $build/logs/$target.log, inputs: $build/findings/$target/):"
    grep -E '^(==[0-9]+==ERROR|SUMMARY)' "$build/logs/$target.log" || tail -n 20 "$build/logs/$target.log"
done
[ ${#failed[@]} -eq 0 ]
