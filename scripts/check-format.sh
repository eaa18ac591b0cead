#!/usr/bin/env bash
# Checks that every C++ file of the repository is formatted as .clang-format says, and
# names each one that is not. Changes nothing; `clang-format -i FILE` formats a file.
#   scripts/check-format.sh            every tracked C++ file
#   scripts/check-format.sh FILE...    only these
# The fixture trees under tests/fixtures are data for the tests and stay as they are.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang-format >/dev/null 2>&1; then
  echo "check-format: clang-format is not installed (scripts/install-deps.sh test installs it)" >&2
  exit 2
fi

if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- '*.cpp' '*.cc' '*.h' '*.hpp' ':!:tests/fixtures/**')
fi

unformatted=0
for f in "${files[@]}"; do
  if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
    echo "not formatted: $f"
    unformatted=$((unformatted + 1))
  fi
done

if [ "$unformatted" -gt 0 ]; then
  echo "check-format: $unformatted of ${#files[@]} files are not formatted" >&2
  exit 1
fi
echo "check-format: all ${#files[@]} files are formatted"
