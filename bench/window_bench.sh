#!/usr/bin/env bash
# The window benchmark, run by hand (not by CI): the glimmer program in a 518 x 921 window
# under a virtual X server with Mesa's software GL, as on a machine without a GPU driver,
# measured from the outside by bench/window_probe.py, ROUNDS times (default 5): CPU time and
# what reached the screen (the X server's damage) per state. Prints each round and the
# medians as a Markdown table for bench/README.md.
#
#   [ROUNDS=5] bench/window_bench.sh [GLIMMER...]
#
# GLIMMER defaults to the release build (build/release/desktop/glimmer). With several
# programs (two builds to compare, say) each round runs every one in turn, so that they
# meet the same load, and the table has a column for each. Needs Xvfb, xdotool and
# python3 with the X damage library (scripts/install-deps.sh installs them).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
rounds="${ROUNDS:-5}"
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=("$here/../build/release/desktop/glimmer")
for glimmer in "${programs[@]}"; do
  [ -x "$glimmer" ] || { echo "window bench: no program at $glimmer (build the release preset)"; exit 2; }
done
for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null 2>&1 || { echo "window bench: $tool is missing (scripts/install-deps.sh)"; exit 2; }
done

source "$here/../tests/support/xvfb.sh"
xvfb_session
start_xvfb "$work" || { echo "window bench: Xvfb did not start"; exit 1; }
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
"${programs[0]}" --headless --size 518x921 --data-dir "$work/player" --script "$work/prepare.txt" >/dev/null 2>&1

: >"$work/rounds.jsonl"
for round in $(seq "$rounds"); do
  for i in "${!programs[@]}"; do
    rm -rf "$work/data" && cp -r "$work/player" "$work/data"
    line="$(python3 "$here/window_probe.py" "${programs[$i]}" "$work/data")"
    echo "round $round, program $((i + 1)): $line"
    echo "{\"program\": $i, \"round\": $round, ${line#\{}" >>"$work/rounds.jsonl"
  done
done

python3 - "$work/rounds.jsonl" "${programs[@]}" <<'EOF'
import json, statistics, sys
rows = [json.loads(l) for l in open(sys.argv[1]) if l.strip()]
names = sys.argv[2:]
def med(p, k): return statistics.median(r[k] for r in rows if r["program"] == p)
def screen(state):
    # What reached the screen over the state's 10 s: rectangles put into the window, and
    # their pixels, a second.
    return lambda p: f"{med(p, state + '_updates') / 10:,.0f} a second, {med(p, state + '_pixels') / 10:,.0f} px a second"
measures = [
    ("CPU over 10 s idle on the menu", "menu_cpu_ms", lambda v: f"{v:,.0f} ms ({v / 100:.1f} % of a core)", "≤ 10 %"),
    ("CPU over 10 s on the help page over the menu", "help_cpu_ms", lambda v: f"{v:,.0f} ms ({v / 100:.1f} %)", "—"),
    ("CPU over 10 s on the level list over the menu", "levels_cpu_ms", lambda v: f"{v:,.0f} ms ({v / 100:.1f} %)", "—"),
    ("CPU over 10 s idle on the board, hint pulsing", "board_cpu_ms", lambda v: f"{v:,.0f} ms ({v / 100:.1f} %)", "≤ 10 %"),
    ("CPU over 10 s with 20 clicks", "clicks_cpu_ms", lambda v: f"{v:,.0f} ms ({v / 10000:.2f} core)", "≤ 0.4 core"),
    ("CPU over 10 s on the pause window", "pause_cpu_ms", lambda v: f"{v:,.0f} ms ({v / 100:.1f} %)", "—"),
    ("window mapped after start", "mapped_ms", lambda v: f"{v:.0f} ms", "—"),
    ("first non-blank picture after start", "first_picture_ms", lambda v: f"{v:.0f} ms", "≤ 100 ms"),
    ("peak resident memory", "peak_rss_mib", lambda v: f"{v:.0f} MiB", "≤ 100 MiB"),
]
screen_measures = [(f"screen updates, {title}", state) for title, state in [
    ("menu", "menu"), ("help page", "help"), ("level list", "levels"), ("board", "board"),
    ("20 clicks", "clicks"), ("pause window", "pause")]]
rounds = len(rows) // len(names)
print()
for i, name in enumerate(names):
    print(f"program {i + 1}: {name}")
print()
print(f"| Measure (median of {rounds} rounds) | " + " | ".join(f"program {i + 1}" for i in range(len(names))) + " | Target |")
print("|---|" + "---|" * len(names) + "---|")
for title, key, show, target in measures:
    print(f"| {title} | " + " | ".join(show(med(i, key)) for i in range(len(names))) + f" | {target} |")
for title, state in screen_measures:
    print(f"| {title} | " + " | ".join(screen(state)(i) for i in range(len(names))) + " | — |")
EOF
