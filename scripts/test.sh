#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test once: each test case
# in its own process (CTest), the screenshots of the real window under Xvfb.
# Each stage prints how long it took. The slower checks (the whole suite in
# one process, the sanitizers, fuzzing) are in scripts/test-more.sh, which CI
# runs after this.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/stage.sh
start=$SECONDS

stage "install what is missing" scripts/install-deps.sh
stage "build" scripts/build.sh build
# The tests mostly wait on the program and the simulated sensor (their
# processes use about a sixth of a processor each), so six test processes run
# per processor; a test waits for what it checks, so it passes on a machine
# busier than that too (measured up to twelve per processor).
stage "tests, each in its own process" \
  bash -c 'cd build && QT_QPA_PLATFORM=offscreen ctest -j"$(( $(nproc) * 6 ))" --output-on-failure --timeout 120'
echo "== scripts/test.sh: $((SECONDS - start)) s"
