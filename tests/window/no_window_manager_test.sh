#!/usr/bin/env bash
# The windowed program on a virtual X server with no window manager, where the keyboard
# focus follows the pointer: the pointer and the focus leaving the window send the game
# nowhere, and a click and Ctrl+Q on it still work. Hiding the window (unmapping it, as a window manager
# does to minimise it) sends the game to the background and showing it again brings it
# back. A second run without --verbose, with a session bus where nothing listens, prints
# nothing at all on standard error (the piggy bank's notification included) and still
# plays and leaves cleanly.
#
#   no_window_manager_test.sh GLIMMER
#
# Exits 77 (CTest's "skipped") only when Xvfb or xdotool is missing; every other problem
# is a failure.
set -uo pipefail

glimmer="${1:?usage: no_window_manager_test.sh GLIMMER}"
for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "no window manager test: $tool is not installed (scripts/test.sh installs it); skipped"
    exit 77
  fi
done

source "$(dirname "$0")/../support/xvfb.sh"
xvfb_session
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  stop_xvfb_session
}
trap cleanup EXIT

test_name="no window manager test"

start_xvfb "$work" || fail "Xvfb did not start"
export SDL_AUDIODRIVER=dummy
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus-here"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# Starts the game on a fresh data folder $1, standard error into $2, and finds its window.
start_game() {
  local data="$1" log="$2"
  shift 2
  mkdir -p "$data"
  "$glimmer" --data-dir "$data" "$@" >"$work/out.txt" 2>"$log" &
  game_pid=$!
  window=""
  for _ in $(seq 150); do
    window="$(xdotool search --onlyvisible --name '^Glimmer$' 2>/dev/null | tail -n1)"
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || fail "no window was opened"
  # SDL may make its window again while it sets up its renderer (a slow build takes long
  # enough for the first to be found): the window is the one still there, the same, half a
  # second later.
  local again
  for _ in $(seq 40); do
    sleep 0.5
    again="$(xdotool search --onlyvisible --name '^Glimmer$' 2>/dev/null | tail -n1)"
    [ -n "$again" ] && [ "$again" = "$window" ] && xdotool getwindowgeometry "$window" >/dev/null 2>&1 && return 0
    window="$again"
  done
  fail "the window never settled"
}

# Points at the window and types Ctrl+Q there; the game must end within 15 s, with status 0
# and its player saved in $1.
leave() {
  local data="$1" status=0
  xdotool mousemove --window "$window" 100 200 || fail "xdotool could not move the pointer"
  xdotool key --clearmodifiers ctrl+q || fail "xdotool could not type Ctrl+Q"
  for _ in $(seq 150); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$game_pid" 2>/dev/null && fail "Ctrl+Q did not end the game within 15 s"
  wait "$game_pid"
  status=$?
  game_pid=""
  [ "$status" -eq 0 ] || fail "exit status $status after Ctrl+Q"
  [ -s "$data/PlayerData.db" ] || fail "the way out did not save the player"
}

# ---- first run, verbose: the pointer comes and goes, a click, hidden and shown, Ctrl+Q
log="$work/run1.log"
start_game "$work/data1" "$log" --verbose
wait_for_line "glimmer: screen " 100 "$log" || fail "the game showed no screen"
xdotool mousemove --window "$window" 100 200 || fail "xdotool could not move the pointer"
sleep 0.3
xdotool mousemove 1279 1023 || fail "xdotool could not move the pointer away"
# The keyboard goes to the desktop (the root window), as it does when the pointer moves
# onto another program's window.
root="$(xdotool search --maxdepth 0 --name '' 2>/dev/null | head -n1)"
[ -n "$root" ] || fail "the root window cannot be found"
xdotool windowfocus "$root" || fail "xdotool could not move the focus"
wait_for_line "glimmer: .*focus lost\|glimmer: background" 10 "$log"
grep -q "glimmer: background" "$log" && fail "the pointer or the focus leaving the window sent the game to the background"
xdotool mousemove --window "$window" 100 200 click 1 || fail "xdotool could not click"
wait_for_line "glimmer: touch ended at 100,200" 50 "$log" || fail "the click after the pointer came back did not reach the game"
xdotool windowunmap "$window" || fail "xdotool could not hide the window"
wait_for_line "glimmer: background (hidden)" 50 "$log" || fail "hiding the window did not send the game to the background"
xdotool windowmap "$window" || fail "xdotool could not show the window again"
wait_for_line "glimmer: foreground (" 50 "$log" || fail "showing the window again did not bring the game back"
# Without a window manager nobody gives the shown window the keyboard again.
xdotool windowfocus "$window" 2>/dev/null
rm -f "$work/data1/PlayerData.db"
leave "$work/data1"
grep -q "glimmer: notification: Good News: " "$log" || fail "--verbose did not tell the piggy bank's notification"
echo "no window manager test: the pointer came and went, the click and Ctrl+Q worked"

# ---- second run, quiet: nothing on standard error, and the game still plays
log="$work/run2.log"
start_game "$work/data2" "$log"
sleep 1
xdotool mousemove 1279 1023 || fail "xdotool could not move the pointer away"
sleep 0.3
rm -f "$work/data2/PlayerData.db"
leave "$work/data2"
[ -s "$log" ] && fail "a plain start printed on standard error: $(head -c 300 "$log")"
echo "no window manager test: a plain start printed nothing on standard error"
echo "no window manager test: passed"
exit 0
