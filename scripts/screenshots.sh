#!/usr/bin/env bash
# Makes the pictures of docs/screenshots/ from headless runs: the menu, the board and the
# pause window over the board, the keyboard's focus ring on the menu and on a question, the
# one-board game (its choices, three sizes of board, a game's end and the high scores),
# at the window sizes the README shows, in the key texts; and in languages/ the menu, a
# question, the level window, the board and the pause window in every language of
# po/LINGUAS, upright and 1280 x 720 (reduced to 256 colours by pngquant where it is
# installed: tools/art/install-art-deps.sh installs it) (a phone's 9:16, the
# landscape 16:9 and 21:9 monitors, and a small 4:3 window), each exactly what a window of
# that size shows. Replayable: the seed and the clock are fixed.
#   scripts/screenshots.sh [GLIMMER]    default: build/release/desktop/glimmer, else the debug one
set -euo pipefail
cd "$(dirname "$0")/.."

glimmer="${1:-}"
if [ -z "$glimmer" ]; then
  for candidate in build/release/desktop/glimmer build/debug/desktop/glimmer; do
    [ -x "$candidate" ] && { glimmer="$candidate"; break; }
  done
fi
[ -n "$glimmer" ] && [ -x "$glimmer" ] || { echo "screenshots: no glimmer program (build it first)" >&2; exit 1; }

out="$PWD/docs/screenshots"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for size in 640x1136 1280x720 1920x1080 2560x1080 480x360; do
  cat >"$work/script" <<SCRIPT
login
wait 1
tap Bt_Close
wait 0.5
screenshot $out/menu-$size.png
start new
wait 7
tap-cell 2 0
wait 3
screenshot $out/board-$size.png
tap Bt_Pause
wait 0.6
screenshot $out/dialog-$size.png
SCRIPT
  rm -rf "$work/data"
  "$glimmer" --headless --lang C --seed 7 --clock 1790000000 --data-dir "$work/data" --size "$size" --script "$work/script"
  echo "screenshots: $size"
done

# The keyboard's focus ring: on the menu (a key used, then Tab to the video button) and on
# the question that button asks, opened on its "Watch".
for size in 640x1136 1280x720; do
  cat >"$work/script" <<SCRIPT
login
wait 1
key escape
wait 0.5
key tab
key tab
key tab
key tab
wait 0.2
screenshot $out/focus-menu-$size.png
key enter
wait 0.5
screenshot $out/focus-dialog-$size.png
SCRIPT
  rm -rf "$work/data"
  "$glimmer" --headless --lang C --seed 7 --clock 1790000000 --data-dir "$work/data" --size "$size" --script "$work/script"
  echo "screenshots: focus $size"
done

# The one-board game: its choices, the three sizes (the bot's hint showing on the first),
# and a small board's end with the bot's score, upright and in a landscape window, where the
# board takes the whole window.
for size in 640x1136 1280x720; do
  cat >"$work/script" <<SCRIPT
login
wait 1
tap Bt_Close
wait 0.5
tap Bt_Classic
wait 0.5
tap Bt_Size3
tap Bt_ColoursMinus
tap Bt_Solvable
wait 0.2
screenshot $out/classic-choices-$size.png
tap Bt_Close
wait 0.3
start classic 10 10 5
wait 1
key h
wait 0.5
screenshot $out/classic-10x10-$size.png
start classic 15 10 4
wait 1
tap-cell 0 0
tap-cell 4 0
tap-cell 8 0
wait 1
screenshot $out/classic-15x10-$size.png
start classic 20 15 5
wait 1
tap-cell 2 0
tap-cell 6 1
wait 1
key right
key right
key up
wait 0.3
screenshot $out/classic-20x15-$size.png
SCRIPT
  # A 5 x 5 board played out by tapping every cell in turn (a lone star's tap does nothing).
  echo "start classic 5 5 3" >>"$work/script"
  echo "wait 1" >>"$work/script"
  for round in 1 2 3 4 5 6; do
    for x in 0 1 2 3 4; do
      for y in 0 1 2 3 4; do echo "tap-cell $x $y"; done
    done
  done >>"$work/script"
  cat >>"$work/script" <<SCRIPT
wait 2
type Ann
key enter
wait 0.3
screenshot $out/classic-table-$size.png
key escape
wait 0.3
screenshot $out/classic-end-$size.png
SCRIPT
  rm -rf "$work/data"
  "$glimmer" --headless --lang C --seed 7 --clock 1790000000 --data-dir "$work/data" --size "$size" --script "$work/script"
  echo "screenshots: one-board game $size"
done

# Every language: the catalogues beside the program's build.
locale="$(cd "$(dirname "$glimmer")/.." && pwd)/locale"
mkdir -p "$out/languages"
for lang in $(grep -v '^#' po/LINGUAS); do
  for size in 640x1136 1280x720; do
    shot="$out/languages/$lang"
    cat >"$work/script" <<SCRIPT
login
wait 1
tap Bt_Close
wait 0.5
screenshot $shot-menu-$size.png
tap Bt_Ad
wait 0.5
screenshot $shot-question-$size.png
tap Bt_Close
wait 0.3
start new
wait 1
screenshot $shot-level-$size.png
wait 7
tap-cell 2 0
wait 0.4
screenshot $shot-board-$size.png
wait 3
tap Bt_Pause
wait 0.6
screenshot $shot-pause-$size.png
SCRIPT
    rm -rf "$work/data"
    "$glimmer" --headless --lang "$lang" --locale-dir "$locale" --seed 7 --clock 1790000000 \
      --data-dir "$work/data" --size "$size" --script "$work/script"
  done
  if command -v pngquant >/dev/null; then
    pngquant --force --skip-if-larger --ext .png --quality 70-95 "$out/languages/$lang"-*.png || true
  fi
  echo "screenshots: $lang"
done
