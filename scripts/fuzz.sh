#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs each for RUNS runs
# (10,000,000 unless given). Prints runs per second and findings per target;
# exits non-zero when any target found something (the input that did it is
# kept in build-fuzz/findings/).
# Then runs the disturbed-line property test of the test suite (seeded random
# noise, torn and broken replies during Get, Send, Teach, Compare, Reset
# Max/Min, the run and video loops, a calibration, the stored threshold and
# a port change) for PROPERTY_SECONDS seconds (600 unless given; CTest runs
# it for 6) against the
# test build in build/ (scripts/build.sh build); KARVO_PROPERTY_SEED repeats
# a run whose seed a failure printed. RUNS 0 runs only the property test,
# PROPERTY_SECONDS 0 only the fuzz targets.
#   scripts/fuzz.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10000000}
failed=0
if [ "$runs" -gt 0 ]; then
  scripts/install-deps.sh
  options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DKARVO_SANITIZE=ON -DKARVO_FUZZ=ON)
  [ "${CI:-}" = true ] && options+=(-DKARVO_WERROR=ON)
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja "${options[@]}" >/dev/null
  cmake --build build-fuzz -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target karvo-fuzz

  # target and the longest input worth trying (the decoders read fixed sizes;
  # the first bytes of some inputs choose a layout or a piece size).
  targets=(
    "fuzz_reply_frame 38"
    "fuzz_hardware_reply 36"
    "fuzz_firmware_text 74"
    "fuzz_data_block 128"
    "fuzz_parameter_file 1024"
    "fuzz_request_assembler 512"
    "fuzz_reply_framer 1024"
    "fuzz_telnet_stream 1024"
  )
  findings_dir=build-fuzz/findings
  mkdir -p "$findings_dir"
  printf '%-24s %12s %10s %10s  %s\n' target runs seconds runs/s findings
  for entry in "${targets[@]}"; do
    read -r name max_len <<<"$entry"
    corpus=build-fuzz/corpus/$name
    mkdir -p "$corpus"
    seeds=()
    [ "$name" = fuzz_parameter_file ] && seeds=(tests/fixtures)
    log=build-fuzz/$name.log
    start=$(date +%s.%N)
    status=0
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      "build-fuzz/fuzz/$name" -runs="$runs" -max_len="$max_len" -seed=1 -print_final_stats=1 \
      -artifact_prefix="$findings_dir/$name-" "$corpus" "${seeds[@]}" >"$log" 2>&1 || status=$?
    end=$(date +%s.%N)
    done_runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    done_runs=${done_runs:-0}
    seconds=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }')
    rate=$(awk -v n="$done_runs" -v s="$seconds" 'BEGIN { printf "%d", (s > 0) ? n / s : 0 }')
    if [ "$status" -ne 0 ]; then
      failed=1
      finding=$(ls -t "$findings_dir/$name-"* 2>/dev/null | head -1)
      printf '%-24s %12s %10.1f %10s  %s\n' "$name" "$done_runs" "$seconds" "$rate" "FOUND: ${finding:-see $log}"
      grep -m3 -E "ERROR|runtime error|SUMMARY" "$log" || true
    else
      printf '%-24s %12s %10.1f %10s  %s\n' "$name" "$done_runs" "$seconds" "$rate" none
    fi
  done
fi

property_seconds=${PROPERTY_SECONDS:-600}
if [ "$property_seconds" -gt 0 ]; then
  cmake --build build -j"$(nproc)" --target karvo_tests
  echo "disturbed-line property test for ${property_seconds} s"
  QT_QPA_PLATFORM=offscreen KARVO_BIN_DIR=$PWD/build/bin KARVO_PROPERTY_SECONDS=$property_seconds \
    build/bin/karvo_tests --gtest_filter='DisturbedLineProperty.*' || failed=1
fi
exit "$failed"
