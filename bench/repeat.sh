#!/usr/bin/env bash
# Runs a benchmark several times and prints, for each figure it reports, the
# median and the spread (lowest and highest) over the runs, with the load
# average of the machine around each run.
#
#   bench/repeat.sh [-n runs] build/bin/run_loop_bench paced display
#
# A figure is a line of the benchmark's output that starts with two spaces,
# a name, two or more spaces and a number ("  CPU s per wall s     0.0412").
set -euo pipefail
runs=5
if [[ "${1:-}" == "-n" ]]; then
  runs="$2"
  shift 2
fi
if [[ $# -lt 1 ]]; then
  echo "usage: $0 [-n runs] benchmark [arguments...]" >&2
  exit 2
fi
all=$(mktemp)
trap 'rm -f "$all"' EXIT
for ((i = 1; i <= runs; i++)); do
  out=$("$@" 2>/dev/null)
  echo "run $i: $(echo "$out" | grep -E '^  (frames per second|passes per second|ratio to line limit|CPU s per wall s|program alone|turnaround ms|growth|load average) ' | sed -E 's/ +\(target[^)]*\)//; s/^ +//; s/  +/ /g' | paste -sd ';' -)"
  echo "$out" >>"$all"
done
echo "over $runs runs: median (lowest to highest)"
awk '
  /^  load average / { for (i = 3; i <= NF; i++) if ($i ~ /^[0-9.]+,?$/) load[++loads] = $i + 0; next }
  /^  [A-Za-z][A-Za-z .\/-]*[a-z]  +[-+]?[0-9.]+/ {
    match($0, /^  [A-Za-z][A-Za-z .\/-]*[a-z]  +/)
    name = substr($0, 3, RLENGTH - 2); sub(/ +$/, "", name)
    rest = substr($0, RLENGTH + 1); split(rest, f, " ")
    if (!(name in n)) order[++names] = name
    v[name, ++n[name]] = f[1] + 0
  }
  END {
    for (k = 1; k <= names; k++) {
      name = order[k]; m = n[name]
      for (i = 1; i <= m; i++) s[i] = v[name, i]
      for (i = 2; i <= m; i++) { x = s[i]; j = i - 1; while (j >= 1 && s[j] > x) { s[j + 1] = s[j]; j-- } s[j + 1] = x }
      med = (m % 2) ? s[(m + 1) / 2] : (s[m / 2] + s[m / 2 + 1]) / 2
      printf "  %-22s %g (%g to %g)\n", name, med, s[1], s[m]
    }
    if (loads) {
      lo = load[1]; hi = load[1]
      for (i = 2; i <= loads; i++) { if (load[i] < lo) lo = load[i]; if (load[i] > hi) hi = load[i] }
      printf "  %-22s %g to %g (1-minute load average around the runs)\n", "machine load", lo, hi
    }
  }' "$all"
