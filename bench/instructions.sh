#!/usr/bin/env bash
# Instructions per live frame of the program's main thread, counted by
# valgrind's callgrind (these machines expose no hardware counter, so perf
# cannot count them). Callgrind counts only inside the run loop (from Run to
# Stop) and only the main thread; the benchmark reports the frames of that
# span. The figure does not depend on the machine's load: the simulated
# sensor moves its object by frame, not by time, so every run draws the same
# frames.
#
#   bench/instructions.sh [build/bin/run_loop_bench] [paced display 640]
#
# By default the run loop goes until the simulated sensor has sent 640
# frames: the connection's few, the warm-up's and one back-and-forth of the
# object (600), whatever the pace under valgrind.
#
# Needs valgrind (Debian: apt-get install valgrind). Keeps the profile of
# the main thread when KARVO_PROFILE_DIR names a folder (for
# callgrind_annotate --inclusive=yes).
set -euo pipefail
bench=${1:-build/bin/run_loop_bench}
shift || true
args=("$@")
[[ ${#args[@]} -eq 0 ]] && args=(paced display 640)
if ! command -v valgrind >/dev/null; then
  echo "valgrind is needed (Debian: apt-get install valgrind)" >&2
  exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
valgrind --tool=callgrind --toggle-collect='PushRUN()' --separate-threads=yes \
  --callgrind-out-file="$work/profile.%p" "$bench" "${args[@]}" >"$work/out.txt" 2>"$work/err.txt" || {
  cat "$work/err.txt" >&2
  exit 1
}
# Thread 1 is the main thread.
main=$(ls "$work"/profile.*-01 | head -n 1)
instructions=$(awk '/^totals:/ { print $2 }' "$main")
frames=$(awk '/^  frames in the run / { print $5 }' "$work/out.txt")
if [[ -z "$instructions" || -z "$frames" || "$frames" -eq 0 ]]; then
  echo "no figures (benchmark output follows)" >&2
  cat "$work/out.txt" >&2
  exit 1
fi
[[ -n "${KARVO_PROFILE_DIR:-}" ]] && cp "$main" "$KARVO_PROFILE_DIR/"
echo "run loop under callgrind: $frames frames from Run to Stop"
awk -v i="$instructions" -v f="$frames" 'BEGIN {
  printf "  instructions         %.1f million in the run loop (main thread)\n", i / 1e6
  printf "  per live frame       %.3f million   (target <= 1.0)\n", i / f / 1e6
}'
