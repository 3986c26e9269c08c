#!/usr/bin/env bash
# Installs what is missing, builds the program and the simulated sensor (not
# the tests), and starts KARVO-Divar against the simulated sensor
# (karvo-sensor-sim on a pseudo-terminal). Without a display the program runs
# under Xvfb and a screenshot is saved after a few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build --target karvo-divar --target karvo-sensor-sim

port_link="$PWD/build/karvo-sim-port"
build/bin/karvo-sensor-sim --link "$port_link" --baud 19200 &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "$port_link" ] && break; sleep 0.1; done

export KARVO_PORTS="$port_link"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  build/bin/karvo-divar
else
  echo "No display: running under Xvfb for 8 s; screenshot in build/demo-screenshot.png"
  xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    QT_QPA_PLATFORM=xcb build/bin/karvo-divar & app=$!
    sleep 6
    import -window root build/demo-screenshot.png || true
    kill -TERM $app; wait $app'
fi
