#!/usr/bin/env bash
# Sets everything up and runs the tests: installs the Debian packages the build needs
# (as root, skipping what is present), configures, builds and runs every test with CTest.
#   scripts/test.sh                 the debug preset
#   scripts/test.sh --preset asan   the same tests under the sanitizers
set -euo pipefail
cd "$(dirname "$0")/.."

preset=debug
if [ "${1:-}" = "--preset" ] && [ -n "${2:-}" ]; then
  preset="$2"
fi

bash scripts/install-deps.sh
jobs="$(nproc 2>/dev/null || echo 2)"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
ctest --preset "$preset" -j "$jobs"
