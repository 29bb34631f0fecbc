# Sourced by the packaging scripts: how a step fails, keeps its output and
# tells its time. Set `steps_name` (the script's name, first on each failure
# line) before sourcing.

fail() {
  echo "${steps_name:?}: FAILED: $*" >&2
  exit 1
}
# Runs a step with its output in a log, shown only when the step fails.
logged() {
  local log=$1
  shift
  "$@" >"$log" 2>&1 || {
    tail -n 80 "$log" >&2
    fail "$* (the whole output is in $log)"
  }
}
elapsed() { echo "$((SECONDS - $1)) s"; }
