#!/usr/bin/env bash
# Sets everything up and runs the tests: installs the Debian packages of the "test" set (as
# root, skipping what is present: the build's own, GoogleTest, Google Benchmark, clang, the
# JDK, Xvfb, a window manager, xdotool and the install checkers), configures with the
# tests and the Java bridge required, builds, and runs every test with CTest.
#   scripts/test.sh                 the debug preset
#   scripts/test.sh --preset asan   the same tests under the sanitizers
set -euo pipefail
cd "$(dirname "$0")/.."

preset=debug
if [ "${1:-}" = "--preset" ] && [ -n "${2:-}" ]; then
  preset="$2"
fi

bash scripts/install-deps.sh test
jobs="$(nproc 2>/dev/null || echo 2)"
cmake --preset "$preset" -DGLIMMER_BUILD_TESTS=ON -DGLIMMER_BUILD_JNI=ON >/dev/null
cmake --build --preset "$preset" -j "$jobs"
ctest --preset "$preset" -j "$jobs" --no-tests=error
