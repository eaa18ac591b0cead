#!/usr/bin/env bash
# Runs a command on a virtual X server of its own, with Mesa's software GL (what a
# machine without a graphics driver draws with), as a test program that needs a display.
#
#   with_xvfb.sh COMMAND [ARGUMENTS...]
#
# Exits 77 (CTest's "skipped") only when Xvfb is missing; otherwise with the command's status.
set -uo pipefail

command -v Xvfb >/dev/null 2>&1 || { echo "with_xvfb: Xvfb is not installed (scripts/test.sh installs it); skipped"; exit 77; }
source "$(dirname "$0")/../support/xvfb.sh"
xvfb_session
start_xvfb "$work" || { echo "with_xvfb: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export LIBGL_ALWAYS_SOFTWARE=1
export SDL_AUDIODRIVER=dummy
# The X and GL libraries keep allocations until the process ends (some from code compiled
# at run time); the leak checker's verdict on our own code comes from the other tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
"$@"
