#!/usr/bin/env bash
# The light setup: scripts/play.sh's package set holds what building and playing need and
# nothing of the test tools (neither the JDK nor clang, not even through dependencies),
# scripts/test.sh's holds all of it, and the project configures and generates the program
# and the tools without GoogleTest, Google Benchmark or a JDK.
#   setup_test.sh SOURCE_DIR
set -uo pipefail
source_dir="${1:?usage: setup_test.sh SOURCE_DIR}"
deps="$source_dir/scripts/install-deps.sh"
fail() {
  echo "setup test: $*"
  exit 1
}

play="$(bash "$deps" --list play)" || fail "install-deps.sh --list play failed"
test="$(bash "$deps" --list test)" || fail "install-deps.sh --list test failed"
for p in build-essential cmake ninja-build gettext libsdl2-dev libsdl2-mixer-dev libtinyxml2-dev libcurl4-openssl-dev \
         libpng-dev nlohmann-json3-dev; do
  grep -qx "$p" <<<"$play" || fail "the play set lacks $p"
done
for p in $play libgtest-dev libbenchmark-dev clang openjdk-17-jdk-headless xvfb xdotool evilwm appstream \
         desktop-file-utils; do
  grep -qx "$p" <<<"$test" || fail "the test set lacks $p"
done
grep -E -x "openjdk.*|clang.*|libclang.*|libgtest-dev|libgmock-dev|googletest|libbenchmark-dev|xvfb|xdotool|evilwm" <<<"$play" &&
  fail "the play set holds test tools"
# What the play set brings in with it, where the package lists are there to say.
if closure="$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks --no-replaces \
                --no-enhances $play 2>/dev/null)" && [ -n "$closure" ]; then
  grep -E "^(openjdk|default-jdk|clang|libclang)" <<<"$closure" && fail "the play set pulls in the JDK or clang"
fi

# A configure as on a machine set up by scripts/play.sh: the optional parts drop out.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cmake -S "$source_dir" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DCMAKE_DISABLE_FIND_PACKAGE_JNI=ON >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; fail "the project does not configure without the test packages"; }
targets="$(cmake --build "$work/build" --target help 2>/dev/null)"
for t in glimmer glimmer-data glimmer-save; do
  grep -q "^$t:" <<<"$targets" || fail "$t is not built without the test packages"
done
grep -q "^test_" <<<"$targets" && fail "tests are generated without GoogleTest"
echo "setup test: passed"
