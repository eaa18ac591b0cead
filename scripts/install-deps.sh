#!/usr/bin/env bash
# Installs the Debian packages Glimmer needs, skipping those already present (a second
# run costs almost nothing). Run as root (or with sudo available) on Debian 12.
#   scripts/install-deps.sh play    building and playing: compiler, CMake, Ninja and the
#                                   libraries the game links (what scripts/play.sh uses)
#   scripts/install-deps.sh test    all of that and what the tests, benchmarks, fuzzers
#                                   and the install check need (scripts/test.sh); the default
#   scripts/install-deps.sh --list play|test
#                                   print the packages of that set, one a line, and install nothing
set -euo pipefail

# Building and playing; gettext's msgfmt compiles the translations.
play_packages=(
  build-essential cmake ninja-build pkg-config gettext
  nlohmann-json3-dev libtinyxml2-dev libcurl4-openssl-dev
  libpng-dev zlib1g-dev
  libsdl2-dev libsdl2-mixer-dev
)
# Testing, on top of those: GoogleTest and Google Benchmark; clang for the fuzzers; the
# JDK for the Java bridge's contract test; a virtual X server, a small window manager
# (full screen is its to grant) and xdotool for the window test, and xwininfo (x11-utils)
# for the message box test; the X damage library for the window bench's count of what
# reached the screen; the AppStream, desktop entry and man page checkers for the
# install test; a session bus (dbus-daemon) and libdbus-1's header for the stand-in
# notification service of the notifications' contract test (the game itself loads
# libdbus-1 at run time and builds without it); git and python3 for the tools; emscripten
# (and dpkg-dev to unpack the libraries' Debian sources), Chromium and python3-websocket
# for the browser build and its test (scripts/web.sh, tests/web/).
test_packages=(
  git python3
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang libclang-rt-14-dev clang-format
  openjdk-17-jdk-headless
  xvfb xauth xdotool evilwm x11-utils libxdamage1
  appstream desktop-file-utils groff-base
  dbus-daemon libdbus-1-dev
  emscripten dpkg-dev xz-utils chromium python3-websocket
)

list=false
if [ "${1:-}" = "--list" ]; then
  list=true
  shift
fi
set_name="${1:-test}"
case "$set_name" in
  play) packages=("${play_packages[@]}") ;;
  test) packages=("${play_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "install-deps: unknown set '$set_name' (play or test)" >&2
    exit 2
    ;;
esac

if $list; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything for '$set_name' is present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
