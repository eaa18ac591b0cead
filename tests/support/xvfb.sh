# A virtual X server for the scripts that need a display (the window tests, the window
# bench). Source this file; then `start_xvfb WORK [XVFB ARGUMENTS...]`, WORK a private
# folder, starts the server on a display number it picks itself (none is ever taken from
# another server), sets xvfb_pid for the caller's clean-up and exports DISPLAY. Returns 1
# when the server did not start within 10 s (its log is WORK/xvfb.log).
#
# `xvfb_session` makes that folder (as `work`) and, when the script exits, stops the
# server and removes the folder; a script with processes of its own to stop calls
# `stop_xvfb_session` from its own clean-up instead.
#
# `fail MESSAGE` says "$test_name: MESSAGE", shows every WORK/*.log and exits 1;
# `wait_for_line PATTERN TENTHS FILE` waits up to TENTHS tenths of a second for PATTERN in
# FILE.
xvfb_session() {
  work="$(mktemp -d)"
  xvfb_pid=""
  trap stop_xvfb_session EXIT
}
stop_xvfb_session() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
start_xvfb() {
  local work="$1"
  shift
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp "$@" 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || return 1
  export DISPLAY=":$(head -n1 "$work/display")"
}
fail() {
  echo "${test_name:-test}: $*"
  for f in "$work"/*.log; do
    [ -f "$f" ] && { echo "--- $(basename "$f")"; cat "$f"; }
  done
  exit 1
}
wait_for_line() {
  local pattern="$1" tenths="$2" file="$3"
  for _ in $(seq "$tenths"); do
    grep -q -- "$pattern" "$file" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}
