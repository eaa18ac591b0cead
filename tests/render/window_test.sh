#!/usr/bin/env bash
# The windowed program under a virtual X server, as a person would use it: it opens its
# window and draws frames, a real mouse click reaches the engine's touch dispatch, losing
# and regaining the focus send the game to the background and back, and leaving (Ctrl+Q, then SIGTERM in a second run) goes through the background path, which
# saves the player (PlayerData.db), before a clean exit; Escape closes the sign-in.
#
#   window_test.sh GLIMMER [LSAN_SUPPRESSIONS]
#
# Exits 77 (CTest's "skipped") only when Xvfb or xdotool is missing; every other problem
# is a failure.
set -uo pipefail

glimmer="${1:?usage: window_test.sh GLIMMER [LSAN_SUPPRESSIONS]}"
suppressions="${2:-}"

for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "window test: $tool is not installed (scripts/install-deps.sh installs it); skipped"
    exit 77
  fi
done

work="$(mktemp -d)"
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "window test: $*"
  for f in "$work"/*.log; do
    [ -f "$f" ] && { echo "--- $(basename "$f")"; cat "$f"; }
  done
  exit 1
}

# Waits up to $2 tenths of a second for the pattern $1 in the file $3.
wait_for_line() {
  local pattern="$1" tenths="$2" file="$3"
  for _ in $(seq "$tenths"); do
    grep -q -- "$pattern" "$file" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# A display number nobody uses, chosen by the server itself.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"
# No sound card here: SDL's silent driver still runs the mixer back end.
export SDL_AUDIODRIVER=dummy
# Under the leak checker (sanitizer builds): the X and GL libraries keep allocations until
# the process ends, some from code the checker cannot name (JIT-compiled drawing code,
# libraries already unloaded). Known ones are suppressed; the checker does not decide the
# exit status, the report is read below instead, and any leak whose allocation passes
# through our own code fails the test. Our code is always named with its source file in
# the report; a bare "glimmer+0x..." frame beyond the program's own code is drawing code
# that the software GL driver compiled at run time into memory next to the program.
source_root="$(cd "$(dirname "$0")/../.." && pwd)"
if [ -n "$suppressions" ]; then
  export LSAN_OPTIONS="suppressions=$suppressions:exitcode=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
fi

# Leaks in the report of log $1 that our code allocated (0 when there is no report).
our_leaks() {
  awk -v root="$source_root" '
    /^(Direct|Indirect) leak of/ { inblock = 1; ours = 0; next }
    inblock && /^$/ { if (ours) count++; inblock = 0; next }
    inblock && index($0, root "/") && /\.(cpp|h):[0-9]+/ { ours = 1 }
    END { if (inblock && ours) count++; print count + 0 }' "$1"
}

# Starts the game with a fresh data directory ($1) and waits for its window.
start_game() {
  local data="$1" log="$2"
  shift 2
  mkdir -p "$data"
  "$glimmer" --data-dir "$data" --verbose "$@" >"$log" 2>&1 &
  game_pid=$!
  wait_for_line "glimmer: window " 150 "$log" || fail "no window was opened"
  window="$(xdotool search --sync --onlyvisible --name '^Glimmer$' | head -n1)"
  [ -n "$window" ] || fail "the window cannot be found on the display"
}

# The save the game keeps in its data directory; it is written at start-up and again on
# the way out. Taken away just before leaving, it must be back once the game has left.
save_file() { echo "$1/PlayerData.db"; }

# Waits for the game to end and checks it left through the background path, which saves
# the player into the data directory $3.
check_clean_exit() {
  local log="$1" how="$2" data="$3" status=0
  for _ in $(seq 150); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$game_pid" 2>/dev/null; then
    fail "the game did not end within 15 s of $how"
  fi
  wait "$game_pid"
  status=$?
  game_pid=""
  [ "$status" -eq 0 ] || fail "exit status $status after $how"
  [ "$(our_leaks "$log")" -eq 0 ] || fail "memory allocated by the game leaked after $how"
  grep -q "glimmer: background (closing)" "$log" || fail "$how did not go through the background path"
  frames="$(sed -n 's/^glimmer: closed after \([0-9]*\) frames$/\1/p' "$log")"
  [ -n "$frames" ] && [ "$frames" -gt 0 ] || fail "no frames were drawn before $how"
  [ -s "$(save_file "$data")" ] || fail "the way out after $how did not save the player"
}

# ---- first run: draw, click, Ctrl+Q
start_game "$work/data1" "$work/run1.log"
sleep 0.5
# A click at a known point of the window: (100, 200) in the window's pixels.
xdotool mousemove --window "$window" 100 200 click 1 || fail "xdotool could not click"
wait_for_line "glimmer: touch ended at 100,200" 50 "$work/run1.log" || fail "the click did not reach the touch dispatch"
grep -q "glimmer: touch began at 100,200 (design " "$work/run1.log" || fail "the touch did not begin where the click was"
# Focus goes to the desktop (the root window) and comes back: background, then foreground.
xdotool windowfocus --sync "$window" 2>/dev/null
root="$(xdotool search --maxdepth 0 --name '' 2>/dev/null | head -n1)"
[ -n "$root" ] || fail "the root window cannot be found"
xdotool windowfocus "$root" || fail "xdotool could not move the focus"
wait_for_line "glimmer: background (focus lost)" 50 "$work/run1.log" || fail "losing focus did not send the game to the background"
xdotool windowfocus --sync "$window" || fail "xdotool could not give the focus back"
wait_for_line "glimmer: foreground (focus gained)" 50 "$work/run1.log" || fail "regaining focus did not bring the game back"
[ -s "$(save_file "$work/data1")" ] || fail "the game did not save its player"
rm -f "$(save_file "$work/data1")"
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool key --clearmodifiers ctrl+q || fail "xdotool could not type Ctrl+Q"
check_clean_exit "$work/run1.log" "Ctrl+Q" "$work/data1"
echo "window test: Ctrl+Q left cleanly after $frames frames"

# ---- second run: SIGTERM, as a session ending would send it
start_game "$work/data2" "$work/run2.log"
sleep 0.5
rm -f "$(save_file "$work/data2")"
kill -TERM "$game_pid"
check_clean_exit "$work/run2.log" "SIGTERM" "$work/data2"
echo "window test: SIGTERM left cleanly after $frames frames"

# ---- third run: a click on a board cell plays the move in the window. The board test
# scene deals the game's own 10 x 10 board of 64-unit cells from (0, 160) in design units;
# the window's size and fit policy give the pixel of each cell's centre. The clicks walk
# the bottom row until one lands on a group (a lone star does nothing); its tip, the
# "N Blocks M points" of the move, must come.
start_game "$work/data3" "$work/run3.log" --test-scene board --seed 7
read -r win_w win_h policy <<<"$(sed -n 's/^glimmer: window \([0-9]*\)x\([0-9]*\) (\([a-z-]*\)).*/\1 \2 \3/p' "$work/run3.log")"
[ -n "$win_w" ] || fail "the board window did not say its size"
sleep 2  # the stars drop in
played=""
for column in 0 1 2 3 4 5 6 7 8 9; do
  read -r px py <<<"$(awk -v w="$win_w" -v h="$win_h" -v p="$policy" -v c="$column" 'BEGIN {
    s = (p == "fixed-height") ? h / 1136 : w / 640
    if (p == "show-all") { s = (w / 640 < h / 1136) ? w / 640 : h / 1136 }
    ox = (p == "show-all") ? (w - 640 * s) / 2 : 0
    oy = (p == "show-all") ? (h - 1136 * s) / 2 : 0
    vh = (p == "show-all") ? 1136 : h / s
    x = 32 + 64 * c; y = 160 + 32
    printf "%d %d\n", ox + x * s, oy + (vh - y) * s }')"
  xdotool mousemove --window "$window" "$px" "$py" click 1 || fail "xdotool could not click the board"
  if wait_for_line "glimmer: tips [0-9]* Blocks [0-9]* points" 10 "$work/run3.log"; then
    played="$column"
    break
  fi
done
[ -n "$played" ] || fail "no click on the bottom row of the board played a move"
grep -q "glimmer: touch ended at $px,$py" "$work/run3.log" || fail "the board click did not reach the touch dispatch"
xdotool key --clearmodifiers ctrl+q || fail "xdotool could not type Ctrl+Q"
check_clean_exit "$work/run3.log" "Ctrl+Q on the board" "$work/data3"
echo "window test: a click on column $played of the board played $(sed -n 's/^glimmer: tips //p' "$work/run3.log" | head -n1)"

# ---- fourth run: the desktop keys. A new player's first day opens the sign-in over the
# menu; Escape closes it as its cross does, Escape on the bare menu asks whether to quit,
# and Escape on that question means "No": the game goes on until Ctrl+Q.
start_game "$work/data4" "$work/run4.log"
wait_for_line "glimmer: screen sign-in" 100 "$work/run4.log" || fail "the sign-in did not open by itself"
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool key --clearmodifiers Escape || fail "xdotool could not type Escape"
wait_for_line "glimmer: key escape: press Bt_Close on the sign-in$" 50 "$work/run4.log" ||
  fail "Escape did not press the sign-in's close button"
wait_for_line "glimmer: screen menu" 50 "$work/run4.log" || fail "Escape did not close the sign-in"
xdotool key --clearmodifiers Escape || fail "xdotool could not type Escape"
wait_for_line "glimmer: screen quit question" 50 "$work/run4.log" || fail "Escape on the bare menu did not ask to quit"
xdotool key --clearmodifiers Escape || fail "xdotool could not type Escape"
wait_for_line "glimmer: key escape: press Bt_Sure2 on the quit question$" 50 "$work/run4.log" ||
  fail "Escape on the quit question did not answer No"
menus=0
for _ in $(seq 50); do
  menus="$(grep -c '^glimmer: screen menu$' "$work/run4.log")"
  [ "$menus" -ge 2 ] && break
  sleep 0.1
done
[ "$menus" -eq 2 ] || fail "the menu did not come back after No"
kill -0 "$game_pid" 2>/dev/null || fail "the game ended although the answer was No"
xdotool key --clearmodifiers ctrl+q || fail "xdotool could not type Ctrl+Q"
check_clean_exit "$work/run4.log" "Ctrl+Q after the keys" "$work/data4"
echo "window test: Escape closed the sign-in, asked to quit on the menu and answered No"

echo "window test: passed"
exit 0
