#!/usr/bin/env bash
# Configures and builds (program, simulator, tests; the benchmarks with
# --target karvo-benchmarks) on all the machine's processors
# (CMAKE_BUILD_PARALLEL_LEVEL: on that many), as a release build without
# debug information unless an option sets CMAKE_BUILD_TYPE.
#   scripts/build.sh [BUILD_DIR [CMAKE_OPTION...] [--target TARGET...]]   (BUILD_DIR: build)
# --target builds only the targets named (and what they need).
# In CI (CI=true) warnings in the project's own code are errors.
# Uses ccache when it is installed (and no other compiler launcher is set).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
options=(-DCMAKE_BUILD_TYPE=Release)
[ "${CI:-}" = true ] && options+=(-DKARVO_WERROR=ON)
targets=()
while [ $# -gt 0 ]; do
  case $1 in
    --target) targets+=(--target "$2"); shift 2 ;;
    *) options+=("$1"); shift ;;
  esac
done
if [ -z "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ] && command -v ccache >/dev/null; then
  options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Without these, ccache passes every file built with the plot library's
  # precompiled header straight to the compiler.
  export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
fi
cmake -S . -B "$dir" -G Ninja "${options[@]}" >/dev/null
cmake --build "$dir" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" "${targets[@]}"
