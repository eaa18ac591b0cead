#!/usr/bin/env bash
# Sets up what building and playing need and runs the game: installs the Debian packages
# of the "play" set (as root, skipping what is present; no test tools, no JDK, no clang),
# builds the release preset's program and tools (glimmer-data, glimmer-save and the bot,
# glimmer-bot), and starts glimmer.
# Any arguments are passed to glimmer (try --help).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh play
jobs="$(nproc 2>/dev/null || echo 2)"
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target glimmer glimmer-data glimmer-save glimmer-bot
exec ./build/release/desktop/glimmer "$@"
