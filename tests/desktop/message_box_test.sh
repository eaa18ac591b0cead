#!/usr/bin/env bash
# The box a refused second game shows, under a virtual X server: it fits on the screen, and
# SIGTERM, as a session ending sends it, ends the program at once with status 143 (128 +
# the signal's number), taking the box away with it.
#
#   message_box_test.sh GLIMMER
#
# Exits 77 (CTest's "skipped") only when Xvfb, xwininfo or flock is missing; every other
# problem is a failure.
set -uo pipefail

glimmer="${1:?usage: message_box_test.sh GLIMMER}"
for tool in Xvfb xwininfo flock; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "message box test: $tool is not installed (scripts/test.sh installs it); skipped"
    exit 77
  fi
done

source "$(dirname "$0")/../support/xvfb.sh"
xvfb_session
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
  stop_xvfb_session
}
trap cleanup EXIT

test_name="message box test"

# SDL draws its box with a 12-point core X font, and a bare Xvfb has only "fixed", which is
# semi-condensed: the box would fail at once and show nothing. A blank font of that size,
# 8 pixels a character, lets it show, as any desktop's fonts do.
mkdir -p "$work/fonts"
font="-glimmer-blank-medium-r-normal--13-120-75-75-c-80-iso8859-1"
{
  printf 'STARTFONT 2.1\nFONT %s\nSIZE 12 75 75\nFONTBOUNDINGBOX 8 13 0 -2\n' "$font"
  printf 'STARTPROPERTIES 3\nFONT_ASCENT 11\nFONT_DESCENT 2\nDEFAULT_CHAR 32\nENDPROPERTIES\n'
  printf 'CHARS 1\nSTARTCHAR space\nENCODING 32\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 8 13 0 -2\nBITMAP\n'
  for _ in $(seq 13); do echo 00; done
  printf 'ENDCHAR\nENDFONT\n'
} >"$work/fonts/blank.bdf"
printf '1\nblank.bdf %s\n' "$font" >"$work/fonts/fonts.dir"
start_xvfb "$work" -fp "built-ins,$work/fonts" || fail "Xvfb did not start"
export SDL_AUDIODRIVER=dummy

# The box, once it shows: an X window called Glimmer with no class (the game's own window
# has one). Answers "WIDTHxHEIGHT".
box_size() {
  xwininfo -root -tree 2>/dev/null | sed -n 's/^ *0x[0-9a-f]* "Glimmer": () *\([0-9]*x[0-9]*\)+.*/\1/p' | head -n1
}

# A folder held by another game (this script), with a long name: the sentence naming it,
# on one line, would be some 1,700 pixels wide.
data="$work/a-data-folder-with-a-rather-long-name-as-some-people-like-to-give-them"
mkdir -p "$data"
exec 9>"$data/.lock"
flock -n 9 || fail "the test could not lock its own data folder"
"$glimmer" --data-dir "$data" 9>&- >"$work/game.log" 2>&1 &
game_pid=$!
size=""
for _ in $(seq 150); do
  size="$(box_size)"
  [ -n "$size" ] && break
  kill -0 "$game_pid" 2>/dev/null || fail "the program ended without showing its box"
  sleep 0.1
done
[ -n "$size" ] || fail "no message box showed within 15 s"
grep -q "another game is already running" "$work/game.log" || fail "the refusal was not on standard error"
width="${size%x*}"
[ "$width" -le 1280 ] || fail "the box is $size, wider than the 1280-pixel screen"

kill -TERM "$game_pid"
timeout 10 tail -s 0.1 --pid="$game_pid" -f /dev/null || fail "the program did not end within 10 s of SIGTERM"
wait "$game_pid"
status=$?
game_pid=""
[ "$status" -eq 143 ] || fail "exit status $status after SIGTERM, not 143"
for _ in $(seq 50); do
  [ -z "$(box_size)" ] && break
  sleep 0.1
done
[ -z "$(box_size)" ] || fail "the box stayed on the screen after the program ended"
echo "message box test: a ${size} box, gone with the program on SIGTERM (status $status)"
