#!/usr/bin/env bash
# Configures and builds (program, simulator, tests, benchmarks).
#   scripts/build.sh [BUILD_DIR [CMAKE_OPTION...]]   (BUILD_DIR: build)
# In CI (CI=true) warnings in the project's own code are errors.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
[ "${CI:-}" = true ] && options+=(-DKARVO_WERROR=ON)
cmake -S . -B "$dir" -G Ninja "${options[@]}" "$@" >/dev/null
cmake --build "$dir" -j2
