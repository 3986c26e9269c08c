#!/usr/bin/env bash
# The slower checks, which CI runs after scripts/test.sh (and which expect its
# build in build/):
#  1. the whole suite as one process, in a shuffled order: no test depends on
#     what an earlier one left behind;
#  2. the test binaries built with AddressSanitizer and
#     UndefinedBehaviorSanitizer (build-sanitize/), and every test case under
#     them (CTest; the sanitizers' settings are built into the binaries);
#  3. a short run of every fuzz target (scripts/fuzz.sh, build-fuzz/).
# Each stage prints how long it took.
#   scripts/test-more.sh        KARVO_CI_FUZZ_RUNS: runs per fuzz target (200,000)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/stage.sh
start=$SECONDS
fuzz_runs=${KARVO_CI_FUZZ_RUNS:-200000}

one_process_shuffled() {
  QT_QPA_PLATFORM=offscreen KARVO_BIN_DIR="$PWD/build/bin" \
    build/bin/karvo_tests --gtest_shuffle --gtest_brief=1
  build/sim/sim_tests --gtest_shuffle --gtest_brief=1
}

[ -x build/bin/karvo_tests ] || stage "build" scripts/build.sh build
stage "tests, one process, shuffled" one_process_shuffled
# GCC's flow-sensitive warnings raise false alarms on instrumented code, so
# warnings stay warnings here; the plain build holds them as errors.
stage "sanitizer build (the test binaries)" \
  scripts/build.sh build-sanitize -DKARVO_SANITIZE=ON -DKARVO_WERROR=OFF \
  --target karvo_tests --target sim_tests
stage "tests under the sanitizers, each in its own process" \
  bash -c 'cd build-sanitize && QT_QPA_PLATFORM=offscreen ctest -j"$(nproc)" --output-on-failure --timeout 300'
stage "fuzz targets, $fuzz_runs runs each" scripts/fuzz.sh "$fuzz_runs"
echo "== scripts/test-more.sh: $((SECONDS - start)) s"
