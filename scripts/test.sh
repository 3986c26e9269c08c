#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the unit and
# program tests (offscreen widgets, simulated sensor on pseudo-terminals) and
# the screenshot of the real window under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
cd build
QT_QPA_PLATFORM=offscreen ctest -j2 --output-on-failure --timeout 120
