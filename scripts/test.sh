#!/usr/bin/env bash
# Installs what is missing, builds every test under AddressSanitizer and UndefinedBehaviorSanitizer in a
# build of its own (build-asan/, apart from the run build) and runs them (X11 tests under a private Xvfb).
# A memory fault, a leak or undefined behaviour ends the test process, so it fails its test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${NOOK_TEST_BUILD_DIR:-$root/build-asan}"
"$root/scripts/install-deps.sh"
# -O1, and debug information without variables' locations: about 40% less compile time than -O2 -g, which is
# most of a run on a small machine; the sanitizers' stack traces keep their files and lines. (-g1 would do as
# well, but GCC then leaves the build folder in the sanitizers' constructors' debug information.)
NOOK_BUILD_DIR="$build" "$root/scripts/build.sh" -DNOOK_BUILD_TESTS=ON -DNOOK_SANITIZE=ON \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -fno-var-tracking -DNDEBUG"

# The fuzz targets keep building: clang compiles them from the same libraries (into build-fuzz/), and each
# runs a few seconds from its seeds, with a fixed seed so that each run tries the same inputs first.
NOOK_FUZZ_SEED="${NOOK_FUZZ_SEED:-1}" "$root/scripts/fuzz.sh" 5

cd "$build"
# Freed memory is overwritten (up to 64 KiB a block), so a write into it from code built without the sanitizer
# (Qt) breaks what it hit rather than passing unseen.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:max_free_fill_size=65536:free_fill_byte=85}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp:print_suppressions=0}"
xvfb=(xvfb-run -a -s "-screen 0 1600x1000x24")
status=0
# Each test program runs whole (the longest in shards), side by side. Every test but the X11 ones is
# deterministic: a failure counts at once.
"${xvfb[@]}" ctest --output-on-failure --parallel "$(nproc)" --label-exclude "^x11$" "$@" || status=1
# The X11 tests drive a real X server and window manager; one retry absorbs a rare scheduling hiccup there. It
# runs the X11 programs again whole, and the desktop program's failed tests alone (each its own entry).
"${xvfb[@]}" ctest --output-on-failure --parallel "$(nproc)" --label-regex "^x11$" --repeat until-pass:2 "$@" || status=1
exit $status
