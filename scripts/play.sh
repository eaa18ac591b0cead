#!/usr/bin/env bash
# Sets everything up and runs the game: installs the Debian packages the build needs
# (as root, skipping what is present), builds the release preset and starts glimmer.
# Any arguments are passed to glimmer (try --help).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
jobs="$(nproc 2>/dev/null || echo 2)"
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target glimmer
exec ./build/release/desktop/glimmer "$@"
