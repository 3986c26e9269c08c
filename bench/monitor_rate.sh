#!/usr/bin/env bash
# The rate of `karvo-divar --monitor` against the simulated sensor paced at
# 19200 baud: rows a second from the rows' own times (first to last row),
# and their ratio to the line limit of 26.67 raw frames a second.
#   bench/monitor_rate.sh [FRAMES] [BIN_DIR]     (FRAMES: 600, BIN_DIR: build/bin)
set -euo pipefail
frames=${1:-600}
bin=${2:-$(dirname "$0")/../build/bin}
work=$(mktemp -d)
trap 'kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true; rm -rf "$work"' EXIT
"$bin/karvo-sensor-sim" --baud 19200 --link "$work/sensor" >"$work/sim.log" 2>&1 &
sim=$!
for _ in $(seq 50); do [ -e "$work/sensor" ] && break; sleep 0.1; done
env -u DISPLAY -u WAYLAND_DISPLAY -u KARVO_PORTS \
  "$bin/karvo-divar" --port "$work/sensor" --monitor --frames "$frames" --quiet \
  >"$work/rows.csv" 2>"$work/err.txt"
# Rows start with their time in milliseconds; the first row's time is the
# start of the span, so the span holds one frame fewer than the rows.
awk -F, '/^[0-9]+,/ { if (!n++) first = $1; last = $1 }
  END { span = (last - first) / 1000; rate = (n - 1) / span;
        printf "rows %d, span %.3f s, %.2f frames/s, ratio to the line limit %.4f\n",
               n, span, rate, rate / (19200 / 720) }' "$work/rows.csv"
