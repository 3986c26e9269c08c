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
#     minutes of the disturbed-line property test;
#  4. a build of the benchmarks, which scripts/test.sh leaves out.
# A one-process stage keeps less than one processor busy, so the builds run
# in the background beside them: the sanitizer build beside the plain suite,
# the fuzz targets beside the suite under the sanitizers. Each stage prints
# how long it took; a background stage prints its output and time when it is
# waited for or stopped.
#   scripts/test-more.sh        KARVO_CI_FUZZ_RUNS: runs per fuzz target (200,000)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/stage.sh
start=$SECONDS
fuzz_runs=${KARVO_CI_FUZZ_RUNS:-200000}

# The whole suite as one process, shuffled, in the build folder given. The
# order's seed is printed (the brief output leaves it out), so that a failure
# that depends on the order can be replayed: KARVO_SHUFFLE_SEED=N repeats it.
one_process_shuffled() {
  local dir=$1
  local seed=${KARVO_SHUFFLE_SEED:-$((RANDOM % 99999 + 1))}
  echo "shuffled with --gtest_random_seed=$seed (KARVO_SHUFFLE_SEED=$seed repeats the order)"
  QT_QPA_PLATFORM=offscreen KARVO_BIN_DIR="$PWD/$dir/bin" KARVO_SCREENSHOT_DIR="$PWD/$dir/screenshots" \
    "$dir/bin/karvo_tests" --gtest_shuffle --gtest_random_seed="$seed" --gtest_brief=1
  "$dir/sim/sim_tests" --gtest_shuffle --gtest_random_seed="$seed" --gtest_brief=1
}

[ -x build/bin/karvo_tests ] || stage "build" scripts/build.sh build
# The sanitizer build starts beside the plain suite with one compiler, so
# that a processor stays free for the suite's timed waits (two compilers
# beside it made a test that waits for a quiet line fail once in 32 runs);
# when the suite is done, the build goes on from there on every processor.
# GCC's flow-sensitive warnings raise false alarms on instrumented code, so
# warnings stay warnings here; the plain build holds them as errors.
sanitizer_build=(scripts/build.sh build-sanitize -DKARVO_SANITIZE=ON -DKARVO_WERROR=OFF
                 --target karvo_tests --target sim_tests)
stage_beside "sanitizer build, one compiler (the test binaries)" \
  env CMAKE_BUILD_PARALLEL_LEVEL=1 "${sanitizer_build[@]}"
stage "tests, one process, shuffled" one_process_shuffled build
stage_beside_stop
stage "sanitizer build, the rest" "${sanitizer_build[@]}"
# The benchmarks are run by hand, not here; they are built so that they keep
# building.
stage "benchmarks build" scripts/build.sh build --target karvo-benchmarks
# The fuzz targets run a fixed number of runs, so sharing the processors
# costs them time, not coverage. The disturbed-line property test runs for a
# fixed time, so it gets the machine to itself afterwards.
stage_beside "fuzz targets, $fuzz_runs runs each, one compiler" \
  env CMAKE_BUILD_PARALLEL_LEVEL=1 PROPERTY_SECONDS=0 scripts/fuzz.sh "$fuzz_runs"
# One process, one test at a time: the tests that time the program's waits
# keep their margins under the sanitizers' slowdown. The sanitizers'
# settings are in the binaries, so `ctest` in build-sanitize/ uses the same.
stage "tests under the sanitizers, one process, shuffled" one_process_shuffled build-sanitize
stage_beside_wait
# The property test already ran in each one-process stage; here it gets two
# minutes more of seeds.
stage "disturbed-line property test, two minutes more" \
  env PROPERTY_SECONDS="${PROPERTY_SECONDS:-120}" scripts/fuzz.sh 0
echo "== scripts/test-more.sh: $((SECONDS - start)) s"
