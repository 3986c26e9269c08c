#!/usr/bin/env bash
# The slower checks, which CI runs after scripts/test.sh (and which expect its
# build in build/):
#  1. the whole suite as one process, in a shuffled order: no test depends on
#     what an earlier one left behind;
#  2. the test binaries built with AddressSanitizer and
#     UndefinedBehaviorSanitizer (build-sanitize/), and the whole suite under
#     them as one process (the sanitizers' settings are built into the
#     binaries, so `ctest` there uses them too);
#  3. a short run of every fuzz target (scripts/fuzz.sh, build-fuzz/) and two
#     minutes of the disturbed-line property test.
# Each stage prints how long it took.
#   scripts/test-more.sh        KARVO_CI_FUZZ_RUNS: runs per fuzz target (200,000)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/stage.sh
start=$SECONDS
fuzz_runs=${KARVO_CI_FUZZ_RUNS:-200000}

# The whole suite as one process, shuffled, in the build folder given.
one_process_shuffled() {
  local dir=$1
  QT_QPA_PLATFORM=offscreen KARVO_BIN_DIR="$PWD/$dir/bin" KARVO_SCREENSHOT_DIR="$PWD/$dir/screenshots" \
    "$dir/bin/karvo_tests" --gtest_shuffle --gtest_brief=1
  "$dir/sim/sim_tests" --gtest_shuffle --gtest_brief=1
}

[ -x build/bin/karvo_tests ] || stage "build" scripts/build.sh build
stage "tests, one process, shuffled" one_process_shuffled build
# GCC's flow-sensitive warnings raise false alarms on instrumented code, so
# warnings stay warnings here; the plain build holds them as errors.
stage "sanitizer build (the test binaries)" \
  scripts/build.sh build-sanitize -DKARVO_SANITIZE=ON -DKARVO_WERROR=OFF \
  --target karvo_tests --target sim_tests
# One process, one test at a time: the tests that time the program's waits
# keep their margins under the sanitizers' slowdown. The sanitizers'
# settings are in the binaries, so `ctest` in build-sanitize/ uses the same.
stage "tests under the sanitizers, one process, shuffled" one_process_shuffled build-sanitize
# The disturbed-line property test already ran in each one-process stage;
# here it gets two minutes more of seeds.
stage "fuzz targets, $fuzz_runs runs each" env PROPERTY_SECONDS="${PROPERTY_SECONDS:-120}" scripts/fuzz.sh "$fuzz_runs"
echo "== scripts/test-more.sh: $((SECONDS - start)) s"
