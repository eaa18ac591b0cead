#!/usr/bin/env bash
# The windowed program under a virtual X server, as a person would use it: it opens its
# window and draws frames, a real mouse click reaches the engine's touch dispatch, losing
# the focus leaves the game in front while hiding and showing the window send it to the
# background and back, and leaving (Ctrl+Q,
# then SIGTERM in a second run) goes through the background path, which saves the player
# (PlayerData.db), before a clean exit; Escape closes the sign-in. A third run plays the
# board test scene in a landscape window, in full screen (F11) and back in the window: the
# scene is the tests' own, so that run starts the tests' build of the program
# (GLIMMER_FOR_TESTS, the same main.cpp with the test scenes), the others the shipped one.
#
#   window_test.sh GLIMMER GLIMMER_FOR_TESTS [LSAN_SUPPRESSIONS]
#
# Exits 77 (CTest's "skipped") only when Xvfb, xdotool or evilwm is missing; every other
# problem is a failure. The small window manager is there because full screen is the
# window manager's to grant: without one, SDL believes the window fills the screen while
# the X window keeps its size.
set -uo pipefail

glimmer="${1:?usage: window_test.sh GLIMMER GLIMMER_FOR_TESTS [LSAN_SUPPRESSIONS]}"
glimmer_for_tests="${2:?usage: window_test.sh GLIMMER GLIMMER_FOR_TESTS [LSAN_SUPPRESSIONS]}"
suppressions="${3:-}"

for tool in Xvfb xdotool evilwm; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "window test: $tool is not installed (scripts/test.sh installs it); skipped"
    exit 77
  fi
done

source "$(dirname "$0")/../support/xvfb.sh"
xvfb_session
wm_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  stop_xvfb_session
}
trap cleanup EXIT

test_name="window test"

start_xvfb "$work" || fail "Xvfb did not start"
# The server's own built-in font is enough for the window manager's (unused) titles.
evilwm -fn fixed >"$work/wm.log" 2>&1 &
wm_pid=$!
sleep 0.3
kill -0 "$wm_pid" 2>/dev/null || fail "the window manager did not start"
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

# Starts the program $3 with a fresh data directory ($1) and waits for its window.
start_program() {
  local data="$1" log="$2" program="$3"
  shift 3
  mkdir -p "$data"
  "$program" --data-dir "$data" --verbose "$@" >"$log" 2>&1 &
  game_pid=$!
  wait_for_line "glimmer: window " 150 "$log" || fail "no window was opened"
  window="$(xdotool search --sync --onlyvisible --name '^Glimmer$' | head -n1)"
  [ -n "$window" ] || fail "the window cannot be found on the display"
}
# The same with the shipped program.
start_game() {
  local data="$1" log="$2"
  shift 2
  start_program "$data" "$log" "$glimmer" "$@"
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
# Focus goes to the desktop (the root window) and comes back: the game stays in front.
xdotool windowfocus --sync "$window" 2>/dev/null
root="$(xdotool search --maxdepth 0 --name '' 2>/dev/null | head -n1)"
[ -n "$root" ] || fail "the root window cannot be found"
xdotool windowfocus "$root" || fail "xdotool could not move the focus"
sleep 0.5
grep -q "glimmer: background" "$work/run1.log" && fail "losing focus sent the game to the background"
xdotool windowfocus --sync "$window" || fail "xdotool could not give the focus back"
# Hidden (unmapped, as a minimised window is; this window manager minimises nothing on
# request) and shown again: background, then foreground.
xdotool windowunmap "$window" || fail "xdotool could not hide the window"
wait_for_line "glimmer: background (hidden)" 50 "$work/run1.log" || fail "hiding the window did not send the game to the background"
xdotool windowmap "$window" || fail "xdotool could not show the window again"
wait_for_line "glimmer: foreground (" 50 "$work/run1.log" || fail "showing the window again did not bring the game back"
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

# ---- third run: a landscape window, as most desktop screens give. The game's frame sits
# centred in it with the board's art blurred round it; a click on a board cell plays the
# move, a click beside the frame touches nothing, and F11 to full screen and back places
# the frame again at once and keeps the board playable. The board test scene deals the
# game's own 10 x 10 board of 64-unit cells from (0, 160) in design units; the frame's
# size and place, which the program reports on every change, give each cell's pixel.
start_program "$work/data3" "$work/run3.log" "$glimmer_for_tests" --test-scene board --seed 7 --size 1200x700
grep -q "glimmer: window 1200x700 " "$work/run3.log" || fail "the window did not open at 1200x700"
sleep 2  # the stars drop in

# The frame as last reported: width height x y.
frame_now() {
  sed -n 's/^glimmer: .* frame \([0-9]*\)x\([0-9]*\) at \([0-9]*\),\([0-9]*\).*/\1 \2 \3 \4/p' "$work/run3.log" | tail -n1
}
tips_count() { grep -c "glimmer: tips [0-9]* Blocks [0-9]* points" "$work/run3.log"; }

# Clicks the cells of the lowest rows until one plays a move (a lone star does nothing).
play_move() {
  local when="$1" before fw fh fx fy px py
  before="$(tips_count)"
  read -r fw fh fx fy <<<"$(frame_now)"
  [ -n "$fw" ] || fail "the program did not report its frame ($when)"
  for row in 0 1 2; do
    for column in 0 1 2 3 4 5 6 7 8 9; do
      read -r px py <<<"$(awk -v fw="$fw" -v fh="$fh" -v fx="$fx" -v fy="$fy" -v c="$column" -v r="$row" 'BEGIN {
        x = 32 + 64 * c; y = 160 + 32 + 64 * r
        printf "%d %d\n", fx + x * fw / 640, fy + (1136 - y) * fh / 1136 }')"
      xdotool mousemove --window "$window" "$px" "$py" click 1 || fail "xdotool could not click the board ($when)"
      for _ in $(seq 10); do
        [ "$(tips_count)" -gt "$before" ] && break 3
        sleep 0.1
      done
    done
  done
  [ "$(tips_count)" -gt "$before" ] || fail "no click on the board played a move ($when)"
  grep -q "glimmer: touch ended at $px,$py" "$work/run3.log" || fail "the board click did not reach the touch dispatch ($when)"
  echo "window test: $when, a click at $px,$py in a ${fw}x${fh} frame at $fx,$fy played $(sed -n 's/^glimmer: tips //p' "$work/run3.log" | tail -n1)"
}

read -r fw fh fx fy <<<"$(frame_now)"
[ "$fh" = 700 ] && [ "$fx" -gt 300 ] || fail "the frame is not centred at full height in the landscape window: ${fw}x${fh} at $fx,$fy"
play_move "in the landscape window"
# Beside the frame is no part of the phone's screen.
xdotool mousemove --window "$window" 5 350 click 1 || fail "xdotool could not click beside the frame"
sleep 0.3
grep -q "glimmer: touch began at 5,350" "$work/run3.log" && fail "a click beside the frame touched the game"

resizes="$(grep -c "glimmer: resized to" "$work/run3.log")"
xdotool key --clearmodifiers F11 || fail "xdotool could not press F11"
for _ in $(seq 50); do
  [ "$(grep -c "glimmer: resized to" "$work/run3.log")" -gt "$resizes" ] && break
  sleep 0.1
done
[ "$(grep -c "glimmer: resized to" "$work/run3.log")" -gt "$resizes" ] || fail "F11 did not resize the window"
sleep 0.5
grep "glimmer: resized to" "$work/run3.log" | tail -n1 | grep -q "resized to 1280x1024 " ||
  fail "F11 did not fill the screen: $(grep "glimmer: resized to" "$work/run3.log" | tail -n1)"
play_move "full screen"

resizes="$(grep -c "glimmer: resized to" "$work/run3.log")"
xdotool key --clearmodifiers F11 || fail "xdotool could not press F11"
for _ in $(seq 50); do
  [ "$(grep -c "glimmer: resized to" "$work/run3.log")" -gt "$resizes" ] && break
  sleep 0.1
done
sleep 0.5
grep "glimmer: resized to" "$work/run3.log" | tail -n1 | grep -q "resized to 1200x700 " ||
  fail "F11 again did not bring the window back: $(grep "glimmer: resized to" "$work/run3.log" | tail -n1)"
play_move "back in the window"

xdotool key --clearmodifiers ctrl+q || fail "xdotool could not type Ctrl+Q"
check_clean_exit "$work/run3.log" "Ctrl+Q on the board" "$work/data3"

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
