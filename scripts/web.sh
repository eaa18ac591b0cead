#!/usr/bin/env bash
# Glimmer in the browser: installs what the browser build needs (Debian's emscripten, and
# Chromium and python3-websocket for the browser test), builds the libraries the game
# links from Debian's source packages with emcc once into a cache under build/web-libs/,
# builds the game for the browser into build/web/site/ and serves that folder.
#
#   bash scripts/web.sh                  build, then serve on http://127.0.0.1:8080/
#   bash scripts/web.sh --port N         serve on another port
#   bash scripts/web.sh --host ADDR      serve on another address (the default is loopback
#                                        only: nothing outside this machine reaches it)
#   bash scripts/web.sh --build-only     build, serve nothing (what the browser test runs)
#   bash scripts/web.sh --libs-only      only fill the library cache
#   bash scripts/web.sh --no-install     install nothing (the packages must be there)
#
# Nothing is downloaded but Debian packages: the library sources come through apt-get
# source with a private apt configuration under build/web-libs/apt/, which leaves the
# system's own package sources as they are. Run as root (apt-get) the first time.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

host=127.0.0.1
port=8080
serve=true
libs_only=false
install=true
while [ $# -gt 0 ]; do
  case "$1" in
    --host)
      host="${2:?--host needs an address}"
      shift 2
      ;;
    --port)
      port="${2:?--port needs a number}"
      shift 2
      ;;
    --build-only)
      serve=false
      shift
      ;;
    --libs-only)
      libs_only=true
      serve=false
      shift
      ;;
    --no-install)
      install=false
      shift
      ;;
    -h | --help)
      sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//'
      exit 0
      ;;
    *)
      echo "web.sh: unknown argument '$1' (try --help)" >&2
      exit 2
      ;;
  esac
done
case "$port" in
  '' | *[!0-9]*)
    echo "web.sh: --port takes a number, not '$port'" >&2
    exit 2
    ;;
esac

# [1] Packages: the native build's (CMake, Ninja, msgfmt for the catalogues, the JSON
# headers), the browser toolchain, and what the browser test drives.
web_packages=(
  build-essential cmake ninja-build pkg-config gettext nlohmann-json3-dev
  emscripten dpkg-dev xz-utils
  chromium python3 python3-websocket
)
if $install; then
  missing=()
  for p in "${web_packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    echo "web.sh: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
fi
for tool in emcc emcmake emconfigure emmake; do
  command -v "$tool" >/dev/null || {
    echo "web.sh: $tool is missing (install Debian's emscripten, or run without --no-install)" >&2
    exit 1
  }
done

jobs="$(nproc 2>/dev/null || echo 2)"
[ "$jobs" -gt 4 ] && jobs=4

# [2] The library cache: each library is built once; a stamp file names the source
# package's version, so a newer Debian source rebuilds it.
cache="$root/build/web-libs"
prefix="$cache/prefix"
srcdir="$cache/src"
apt_dir="$cache/apt"
mkdir -p "$prefix" "$srcdir" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts"

# The Debian archive the system already uses, as a deb-src entry of our own.
debian_uri() {
  local uri=""
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    uri="$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources)"
  fi
  if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
    uri="$(awk '$1 == "deb" {print $2; exit}' /etc/apt/sources.list)"
  fi
  echo "${uri:-http://deb.debian.org/debian}"
}
apt_private=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir/parts"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache")
apt_updated=false
fetch_source() {  # package -> prints the unpacked folder
  local pkg="$1" dir
  dir="$(find "$srcdir/$pkg" -mindepth 1 -maxdepth 1 -type d 2>/dev/null | head -n 1)"
  if [ -z "$dir" ]; then
    if ! $apt_updated; then
      cat >"$apt_dir/parts/src.sources" <<EOF
Types: deb-src
URIs: $(debian_uri)
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
      apt-get "${apt_private[@]}" -qq update >&2
      apt_updated=true
    fi
    mkdir -p "$srcdir/$pkg"
    (cd "$srcdir/$pkg" && apt-get "${apt_private[@]}" -qq source "$pkg" >&2)
    dir="$(find "$srcdir/$pkg" -mindepth 1 -maxdepth 1 -type d | head -n 1)"
  fi
  [ -n "$dir" ] || {
    echo "web.sh: the source of $pkg could not be had" >&2
    exit 1
  }
  echo "$dir"
}
built() { [ -f "$cache/stamps/$1" ] && [ "$(cat "$cache/stamps/$1")" = "$2" ]; }
stamp() {
  mkdir -p "$cache/stamps"
  echo "$2" >"$cache/stamps/$1"
}
cmake_lib() {  # source folder, build folder, cmake options...
  local src="$1" bld="$2"
  shift 2
  rm -rf "$bld"
  emcmake cmake -S "$src" -B "$bld" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" "$@" >"$bld.log" 2>&1 ||
    {
      tail -n 30 "$bld.log" >&2
      exit 1
    }
  cmake --build "$bld" -j "$jobs" >>"$bld.log" 2>&1 && cmake --install "$bld" >>"$bld.log" 2>&1 ||
    {
      tail -n 30 "$bld.log" >&2
      exit 1
    }
}

build_libs() {
  local dir
  dir="$(fetch_source zlib)"
  if ! built zlib "$(basename "$dir")"; then
    echo "web.sh: building zlib from $(basename "$dir")"
    # Its CMake build wants a Windows resource file the Debian source leaves out.
    (cd "$dir" && (emmake make distclean >/dev/null 2>&1 || true) &&
      emconfigure ./configure --static --prefix="$prefix" >"$cache/zlib.log" 2>&1 &&
      emmake make -j "$jobs" libz.a >>"$cache/zlib.log" 2>&1 && emmake make install >>"$cache/zlib.log" 2>&1) ||
      {
        tail -n 30 "$cache/zlib.log" >&2
        exit 1
      }
    stamp zlib "$(basename "$dir")"
  fi
  dir="$(fetch_source libpng1.6)"
  if ! built libpng "$(basename "$dir")"; then
    echo "web.sh: building libpng from $(basename "$dir")"
    cmake_lib "$dir" "$cache/build-libpng" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
      -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
    stamp libpng "$(basename "$dir")"
  fi
  dir="$(fetch_source tinyxml2)"
  if ! built tinyxml2 "$(basename "$dir")"; then
    echo "web.sh: building tinyxml2 from $(basename "$dir")"
    cmake_lib "$dir" "$cache/build-tinyxml2" -DBUILD_SHARED_LIBS=OFF -Dtinyxml2_BUILD_TESTING=OFF
    stamp tinyxml2 "$(basename "$dir")"
  fi
  dir="$(fetch_source libsdl2)"
  if ! built sdl2 "$(basename "$dir")"; then
    echo "web.sh: building SDL2 from $(basename "$dir")"
    cmake_lib "$dir" "$cache/build-sdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
    stamp sdl2 "$(basename "$dir")"
  fi
  dir="$(fetch_source libsdl2-mixer)"
  if ! built sdl2-mixer "$(basename "$dir")"; then
    echo "web.sh: building SDL2_mixer from $(basename "$dir")"
    cmake_lib "$dir" "$cache/build-sdl2-mixer" -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_SAMPLES=OFF \
      -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
      -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
      -DSDL2MIXER_WAVPACK=OFF -DSDL2_DIR="$prefix/lib/cmake/SDL2"
    stamp sdl2-mixer "$(basename "$dir")"
  fi
  # Its static build installs no pkg-config file; the game finds it through one.
  if [ ! -f "$prefix/lib/pkgconfig/SDL2_mixer.pc" ]; then
    local version
    version="$(basename "$dir" | sed 's/^libsdl2-mixer-//; s/+.*//')"
    cat >"$prefix/lib/pkgconfig/SDL2_mixer.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: SDL2_mixer
Description: mixer library for Simple DirectMedia Layer (static, for the browser)
Version: $version
Requires: sdl2
Libs: -L\${libdir} -lSDL2_mixer
Cflags: -I\${includedir}/SDL2
EOF
  fi
  # nlohmann-json is headers only: the system package's, with its CMake package files.
  if [ ! -f "$prefix/share/cmake/nlohmann_json/nlohmann_jsonConfig.cmake" ]; then
    mkdir -p "$prefix/include" "$prefix/share/cmake"
    cp -r /usr/include/nlohmann "$prefix/include/"
    cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
  fi
}
build_libs
echo "web.sh: libraries ready in $prefix"
$libs_only && exit 0

# [3] The game for the browser (the web preset, CMakePresets.json).
cmake --preset web >"$root/build/web-configure.log" 2>&1 || {
  tail -n 40 "$root/build/web-configure.log" >&2
  exit 1
}
cmake --build --preset web -j "$jobs"
site="$root/build/web/site"
echo "web.sh: the game is in $site"
$serve || exit 0

# [4] Serving: a static server with gzip, as a web server sends it.
exec /usr/bin/python3 "$root/desktop/web/serve.py" --host "$host" --port "$port" "$site"
