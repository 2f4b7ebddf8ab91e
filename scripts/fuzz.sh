#!/usr/bin/env bash
# Builds the libFuzzer targets in fuzz/ with clang, AddressSanitizer and UBSan (into build-fuzz/) and runs
# each for SECONDS (default 600), all at the same time. Each starts from its committed seeds in
# fuzz/corpus/<target>/ and adds what it finds to build-fuzz/corpus/<target>/; a crashing input is saved
# in build-fuzz/findings/<target>/. Not part of CI. Exits non-zero when a target found something.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]    targets: pet_state url_message url_command atlas_image
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${NOOK_FUZZ_DIR:-$root/build-fuzz}"
seconds="${1:-600}"
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(pet_state url_message url_command atlas_image)

"$root/scripts/install-deps.sh"
# clang with its fuzzer runtime (Debian 12: clang 14).
cxx="${NOOK_FUZZ_CXX:-clang++}"
if ! command -v "$cxx" >/dev/null || ! compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null; then
    echo "Installing: clang-14 libclang-rt-14-dev"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends clang-14 libclang-rt-14-dev >/dev/null
    command -v "$cxx" >/dev/null || cxx=clang++-14
fi

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" -DNOOK_SANITIZE=ON -DNOOK_BUILD_FUZZ=ON \
    -DNOOK_BUILD_TESTS=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" --parallel "${NOOK_JOBS:-$(nproc)}" --target "${targets[@]/#/fuzz_}"

mkdir -p "$build/logs" "$build/tmp"
pids=()
for target in "${targets[@]}"; do
    mkdir -p "$build/corpus/$target" "$build/findings/$target"
    extra=()
    # The URL commands print what they run; their output is noise here.
    [ "$target" = url_message ] && extra=(-close_fd_mask=1)
    TMPDIR="$build/tmp" "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 \
        -artifact_prefix="$build/findings/$target/" "${extra[@]}" \
        "$build/corpus/$target" "$root/fuzz/corpus/$target" >"$build/logs/$target.log" 2>&1 &
    pids+=($!)
done
status=0
for pid in "${pids[@]}"; do
    wait "$pid" || status=1
done

for target in "${targets[@]}"; do
    log="$build/logs/$target.log"
    echo "== $target: $(grep -m1 -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || echo '?') executions," \
        "$(find "$build/corpus/$target" -type f | wc -l) corpus inputs found"
    if [ -n "$(ls -A "$build/findings/$target")" ]; then
        status=1
        grep -E '^(==[0-9]+==ERROR|SUMMARY)' "$log" || tail -n 20 "$log"
        ls "$build/findings/$target"
    fi
done
exit $status
