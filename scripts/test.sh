#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test:
#  1. each test case in its own process (CTest), with the screenshots of the
#     real window under Xvfb;
#  2. the whole suite as one process, shuffled, three times over, which shows
#     that no test depends on what an earlier one left behind;
#  3. everything again built with AddressSanitizer and UndefinedBehaviorSanitizer
#     (build-sanitize/), the whole suite as one process;
#  4. a short run of every fuzz target (scripts/fuzz.sh, build-fuzz/).
# Each stage prints how long it took.
set -euo pipefail
cd "$(dirname "$0")/.."
fuzz_runs=${KARVO_CI_FUZZ_RUNS:-200000}
export QT_QPA_PLATFORM=offscreen

stage_start=$SECONDS
stage() {
  echo "== $1 (after $((SECONDS - stage_start)) s)"
}

# The whole suite in one process, in a shuffled order.
one_process() {
  local dir=$1
  shift
  KARVO_BIN_DIR="$PWD/$dir/bin" KARVO_SCREENSHOT_DIR="$PWD/$dir/screenshots" \
    "$dir/bin/karvo_tests" --gtest_shuffle --gtest_brief=1 "$@"
  "$dir/sim/sim_tests" --gtest_shuffle --gtest_brief=1 "$@"
}

stage "install"
scripts/install-deps.sh
stage "build"
scripts/build.sh build
stage "tests, one process each"
(cd build && ctest -j2 --output-on-failure --timeout 120)
stage "tests, one process, shuffled, three times"
one_process build --gtest_repeat=3
stage "sanitizer build"
# GCC's flow-sensitive warnings raise false alarms on instrumented code, so
# warnings stay warnings here; the plain build above holds them as errors.
scripts/build.sh build-sanitize -DKARVO_SANITIZE=ON -DKARVO_WERROR=OFF
stage "tests under the sanitizers, one process"
LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1 \
  one_process build-sanitize
stage "fuzz targets, $fuzz_runs runs each"
scripts/fuzz.sh "$fuzz_runs"
stage "done"
