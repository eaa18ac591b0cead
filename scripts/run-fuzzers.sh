#!/usr/bin/env bash
# Builds the libFuzzer targets (the "fuzz" preset: clang, coverage, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every fuzz/*_fuzz.cpp target for a bounded time.
#   scripts/run-fuzzers.sh [SECONDS]    seconds per target (default 30)
# Each target starts from its seed corpus in fuzz/corpus/<target>/ and, for the parsers of
# files the game ships (layouts, fonts, armatures, pictures), from those very files (read
# only; new inputs go to a scratch folder), and for the catalogue reader from the compiled
# catalogues there are. A crash leaves its input in
# build/fuzz/artifacts/ and makes the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-30}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "run-fuzzers: seconds per target must be a whole number of at least 1, not '$seconds'" >&2
  exit 2
fi

bash scripts/install-deps.sh
jobs="$(nproc 2>/dev/null || echo 2)"
build=build/fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"

artifacts="$build/artifacts"
mkdir -p "$artifacts"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# The shipped files each target reads, as seeds: what the parser must accept stays covered.
shipped_seeds() {
  case "$1" in
    layout_fuzz) ls assets/UI/*.json ;;
    bmfont_fuzz) ls assets/res/*.fnt ;;
    armature_fuzz) ls assets/Animation/*.ExportJson assets/senceAnimation/*.ExportJson ;;
    png_fuzz) ls assets/Icon/glimmer_16.png assets/Icon/glimmer_32.png assets/res/Element_*.png ;;
    plist_fuzz) find tests/fixtures -name '*.plist' ;;
    mo_fuzz) find tests/fixtures build/debug/locale -name '*.mo' ;;
  esac 2>/dev/null
}

failed=()
ran=0
for src in fuzz/*_fuzz.cpp; do
  name="$(basename "$src" .cpp)"
  bin="$build/fuzz/$name"
  if [ ! -x "$bin" ]; then
    echo "run-fuzzers: $bin was not built" >&2
    failed+=("$name")
    continue
  fi
  seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
  shipped="$(shipped_seeds "$name")"
  if [ -n "$shipped" ]; then
    mkdir -p "$scratch/$name-shipped"
    # Each under a name of its own: the catalogues of every language are all glimmer.mo.
    n=0
    while IFS= read -r file; do
      n=$((n + 1))
      cp "$file" "$scratch/$name-shipped/$n-$(basename "$file")"
    done <<<"$shipped"
    seeds+=("$scratch/$name-shipped")
  fi
  mkdir -p "$scratch/$name"
  echo "== $name for ${seconds}s"
  # Lines of the data files may be up to 8190 characters and the shipped font is 17 KB:
  # inputs a little longer reach both.
  if "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=20480 \
      -print_final_stats=1 -artifact_prefix="$artifacts/$name-" "$scratch/$name" "${seeds[@]}" \
      >"$scratch/$name.log" 2>&1; then
    grep -E "^stat::number_of_executed_units|^Done" "$scratch/$name.log" || true
  else
    echo "run-fuzzers: $name failed; its input is in $artifacts/" >&2
    tail -n 60 "$scratch/$name.log" >&2
    failed+=("$name")
  fi
  ran=$((ran + 1))
done

if [ "$ran" -eq 0 ]; then
  echo "run-fuzzers: no fuzz targets found" >&2
  exit 1
fi
if [ "${#failed[@]}" -gt 0 ]; then
  echo "run-fuzzers: failed: ${failed[*]}" >&2
  exit 1
fi
echo "run-fuzzers: $ran targets ran ${seconds}s each without a failure"
