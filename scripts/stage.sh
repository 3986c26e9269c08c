# Sourced by the test scripts: `stage NAME COMMAND...` runs one stage and
# prints how long it took, with the machine's load average, which says how
# far the time can be compared with another run's.
stage() {
  local name=$1 start=$SECONDS
  shift
  echo "== $name"
  "$@"
  echo "== $name: $((SECONDS - start)) s (load average $(cut -d' ' -f1-3 /proc/loadavg))"
}
