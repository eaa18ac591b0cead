#!/usr/bin/env bash
# Without a sound device the game plays silently and says so in one line on standard
# error, instead of the audio library's page of errors about every device it tried.
#   no_sound_test.sh GLIMMER
# The device is one that cannot exist, so the test means the same on a machine with sound.
set -uo pipefail
glimmer="${1:?usage: no_sound_test.sh GLIMMER}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

SDL_AUDIODRIVER=alsa AUDIODEV=glimmer-no-such-device \
  "$glimmer" --headless --sound --data-dir "$work/data" --script /dev/null 2>"$work/err"
status=$?
[ "$status" -eq 0 ] || { echo "no sound test: exit status $status"; cat "$work/err"; exit 1; }
lines="$(wc -l <"$work/err")"
if [ "$lines" -ne 1 ] || ! grep -q "^glimmer: no sound: .*; playing silently$" "$work/err"; then
  echo "no sound test: expected one line saying the game plays silently, got $lines:"
  cat "$work/err"
  exit 1
fi
echo "no sound test: $(cat "$work/err")"
