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

# `stage_beside NAME COMMAND...` starts a stage in the background, beside the
# stages that follow, for work that keeps the processors busy while a stage
# in front leaves one idle. It runs at the lowest priority (nice 19), so that
# the stage in front keeps its processor and its tests' timed waits their
# margins; it gets what that stage leaves. Its output, with its own time,
# goes to a file until `stage_beside_wait` waits for it, prints that output
# and fails when the stage failed. One such stage at a time. A script that
# ends before that (a failed stage, Ctrl+C) stops it with everything it
# started: it runs in a process group of its own.
beside_pid=
beside_log=
stage_beside() {
  local name=$1
  shift
  beside_log=$(mktemp)
  echo "== $name: started in the background, beside the next stage"
  set -m
  (stage "$name" nice -n 19 "$@") </dev/null >"$beside_log" 2>&1 &
  beside_pid=$!
  set +m
  trap stop_beside EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM HUP
}

stage_beside_wait() {
  local start=$SECONDS status=0
  wait "$beside_pid" || status=$?
  beside_pid=
  cat "$beside_log"
  rm -f "$beside_log"
  echo "== (waited $((SECONDS - start)) s for it; exit status $status)"
  return "$status"
}

# `stage_beside_stop` ends the stage in the background where it is (a build
# started again goes on from there), prints its output and fails when the
# stage had failed before.
stage_beside_stop() {
  local status=0
  kill -TERM -- "-$beside_pid" 2>/dev/null || true
  wait "$beside_pid" || status=$?
  beside_pid=
  cat "$beside_log"
  rm -f "$beside_log"
  if [ "$status" -eq 143 ]; then
    echo "== (stopped where it was)"
    return 0
  fi
  echo "== (it had ended; exit status $status)"
  return "$status"
}

stop_beside() {
  [ -n "$beside_pid" ] || return 0
  echo "== stopping the stage in the background"
  kill -TERM -- "-$beside_pid" 2>/dev/null || true
  wait "$beside_pid" 2>/dev/null || true
  rm -f "$beside_log"
}
