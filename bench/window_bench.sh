#!/usr/bin/env bash
# The window benchmark, run by hand (not by CI): the glimmer program in a 518 x 921 window
# under a virtual X server with Mesa's software GL, as on a machine without a GPU driver,
# measured from the outside by bench/window_probe.py, ROUNDS times (default 5). Prints each
# round and the medians as a Markdown table for bench/README.md.
#
#   bench/window_bench.sh [GLIMMER] [ROUNDS]
#
# GLIMMER defaults to the release build (build/release/desktop/glimmer). Needs Xvfb,
# xdotool and python3 (scripts/install-deps.sh installs them).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
glimmer="${1:-$here/../build/release/desktop/glimmer}"
rounds="${2:-5}"
[ -x "$glimmer" ] || { echo "window bench: no program at $glimmer (build the release preset)"; exit 2; }
for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null 2>&1 || { echo "window bench: $tool is missing (scripts/install-deps.sh)"; exit 2; }
done

work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "window bench: Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
# Mesa's software rasteriser, whatever the machine has.
export LIBGL_ALWAYS_SOFTWARE=1

# A player who has had today's sign-in reward, so the menu comes up without a dialog.
cat >"$work/prepare.txt" <<'EOF'
login
wait 2
tap 319 272
wait 2
tap 319 371
wait 2
tap 319 464
wait 2
quit
EOF
"$glimmer" --headless --size 518x921 --data-dir "$work/player" --script "$work/prepare.txt" >/dev/null 2>&1

: >"$work/rounds.jsonl"
for round in $(seq "$rounds"); do
  rm -rf "$work/data" && cp -r "$work/player" "$work/data"
  line="$(python3 "$here/window_probe.py" "$glimmer" "$work/data")"
  echo "round $round: $line"
  echo "$line" >>"$work/rounds.jsonl"
done

python3 - "$work/rounds.jsonl" <<'EOF'
import json, statistics, sys
rows = [json.loads(l) for l in open(sys.argv[1]) if l.strip()]
def med(k): return statistics.median(r[k] for r in rows)
print()
print(f"| Measure (median of {len(rows)} rounds) | Glimmer | Target |")
print("|---|---|---|")
print(f"| CPU over 10 s idle on the menu | {med('menu_cpu_ms'):,.0f} ms ({med('menu_cpu_ms') / 100:.1f} % of a core) | ≤ 10 % |")
print(f"| CPU over 10 s idle on the board, hint pulsing | {med('board_cpu_ms'):,.0f} ms ({med('board_cpu_ms') / 100:.1f} %) | ≤ 10 % |")
print(f"| CPU over 10 s with 20 clicks | {med('clicks_cpu_ms'):,.0f} ms ({med('clicks_cpu_ms') / 10000:.2f} core) | ≤ 0.4 core |")
print(f"| CPU over 10 s on the pause window | {med('pause_cpu_ms'):,.0f} ms ({med('pause_cpu_ms') / 100:.1f} %) | — |")
print(f"| window mapped after start | {med('mapped_ms'):.0f} ms | — |")
print(f"| first non-blank picture after start | {med('first_picture_ms'):.0f} ms | ≤ 100 ms |")
print(f"| peak resident memory | {med('peak_rss_mib'):.0f} MiB | ≤ 100 MiB |")
EOF
