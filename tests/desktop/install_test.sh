#!/usr/bin/env bash
# `cmake --install` into a temporary prefix, checked as a packager and a player would: the
# program, its assets, the menu entry, the icons, the AppStream metainfo and the manual
# page are where the desktop looks for them and pass their validators, the catalogues
# built are installed, the manual page names every option of --help, and the installed
# program, started from another folder, finds and plays its installed assets and reads
# its installed catalogues.
#   install_test.sh BUILD_DIR
# Exits 77 (CTest's "skipped") only when a validator is missing; scripts/test.sh installs them.
set -uo pipefail
build="${1:?usage: install_test.sh BUILD_DIR}"

for tool in desktop-file-validate appstreamcli groff; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "install test: $tool is not installed (scripts/test.sh installs it); skipped"
    exit 77
  fi
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
fail() {
  echo "install test: $*"
  exit 1
}

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install failed"; }

id=org.example.glimmer
for f in bin/glimmer share/applications/$id.desktop share/metainfo/$id.metainfo.xml share/man/man6/glimmer.6 \
         share/glimmer/assets/UI share/glimmer/assets/res; do
  [ -e "$prefix/$f" ] || fail "$f was not installed"
done
[ -x "$prefix/bin/glimmer" ] || fail "bin/glimmer is not executable"
for size in 16 32 48 64 128 256 512; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/glimmer.png"
  [ -s "$icon" ] || fail "the ${size}x${size} icon was not installed"
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  read -r w h <<<"$(od -An -tu1 -j16 -N8 "$icon" | awk '{ print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }')"
  [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "the ${size}x${size} icon is ${w}x${h}"
done
# Every asset of the source tree is installed.
src_assets="$(cd "$(dirname "$0")/../../assets" && find . -type f | sort)"
inst_assets="$(cd "$prefix/share/glimmer/assets" && find . -type f | sort)"
[ "$src_assets" = "$inst_assets" ] || fail "the installed assets differ from assets/: $(diff <(echo "$src_assets") <(echo "$inst_assets") | head -5)"

# Every catalogue the build made is installed where the program looks for it.
for mo in "$build"/locale/*/LC_MESSAGES/glimmer.mo; do
  [ -e "$mo" ] || continue
  lang="$(basename "$(dirname "$(dirname "$mo")")")"
  cmp -s "$mo" "$prefix/share/locale/$lang/LC_MESSAGES/glimmer.mo" || fail "the $lang catalogue was not installed"
done

desktop-file-validate "$prefix/share/applications/$id.desktop" >"$work/desktop.log" 2>&1 ||
  { cat "$work/desktop.log"; fail "the menu entry does not validate"; }
[ -s "$work/desktop.log" ] && { cat "$work/desktop.log"; fail "the menu entry has warnings"; }
grep -q "^Icon=glimmer$" "$prefix/share/applications/$id.desktop" || fail "the menu entry does not name the installed icon"

appstreamcli validate --pedantic --no-net "$prefix/share/metainfo/$id.metainfo.xml" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log"; fail "the metainfo does not validate"; }
grep -q "Validation was successful\.$" "$work/appstream.log" || { cat "$work/appstream.log"; fail "the metainfo has remarks"; }
# Checked offline (--no-net): so that a networked check passes too, no address in it may
# be a placeholder of the domains set aside for examples.
grep -n -E 'https?://([a-z0-9.-]+\.)?example\.(org|com|net)' "$prefix/share/metainfo/$id.metainfo.xml" &&
  fail "the metainfo has placeholder addresses"
for part in "<description>" "<content_rating" "<release version=\"$("$prefix/bin/glimmer" --version | awk '{ print $2 }')\"" \
            "<launchable type=\"desktop-id\">$id.desktop</launchable>"; do
  grep -q -- "$part" "$prefix/share/metainfo/$id.metainfo.xml" || fail "the metainfo lacks $part"
done

man="$prefix/share/man/man6/glimmer.6"
LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$man" >"$work/man.log" 2>&1
[ -s "$work/man.log" ] && { cat "$work/man.log"; fail "the manual page has warnings"; }
for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS FILES ENVIRONMENT; do
  grep -q "^\.SH $section$" "$man" || fail "the manual page has no $section section"
done
for option in $("$prefix/bin/glimmer" --help | sed -n 's/^  \(--[a-z-]*\).*/\1/p'); do
  grep -q -- "$(echo "$option" | sed 's/-/\\\\-/g')" "$man" || fail "the manual page does not describe $option"
done
for key in Escape Backspace Ctrl+N F1 Ctrl+Q F11 Enter; do
  grep -q -- "$key" "$man" || fail "the manual page does not list the key $key"
done

# The installed program, from another folder, with nothing pointing it at the sources.
mkdir -p "$work/elsewhere"
cd "$work/elsewhere" || fail "no folder to run from"
unset GLIMMER_ASSETS
"$prefix/bin/glimmer" --help >"$work/help.txt" || fail "the installed program's --help failed"
grep -q "assets are read from $(realpath "$prefix")/share/glimmer/assets\.$" "$work/help.txt" ||
  fail "the installed program does not use its installed assets: $(tail -n1 "$work/help.txt")"
printf 'login\nwait 1\nscreenshot %s\n' "$work/menu.png" |
  "$prefix/bin/glimmer" --headless --data-dir "$work/data" --script - >"$work/run.log" 2>&1 ||
  { cat "$work/run.log"; fail "the installed program did not play"; }
[ -s "$work/menu.png" ] || fail "the installed program drew nothing"
grep -qi "error\|cannot" "$work/run.log" && { cat "$work/run.log"; fail "the installed program reported problems"; }
# A catalogue installed beside it is read (the tests' German, under a code of its own).
fixture="$build/tests/fixture-locale/de/LC_MESSAGES/glimmer.mo"
if [ -s "$fixture" ]; then
  mkdir -p "$prefix/share/locale/x-test/LC_MESSAGES"
  cp "$fixture" "$prefix/share/locale/x-test/LC_MESSAGES/glimmer.mo"
  printf 'login\nwait 2\nkey back\nwait 1\ndump -\n' |
    "$prefix/bin/glimmer" --headless --lang x-test --data-dir "$work/data" --script - >"$work/lang.json" 2>"$work/lang.log" ||
    { cat "$work/lang.log"; fail "the installed program did not play in another language"; }
  tr -d ' \n' <"$work/lang.json" | grep -q '\["Bmf_Bt1","Ja"\]' || fail "the installed program does not read its installed catalogues"
fi
echo "install test: passed ($(find "$prefix" -type f | wc -l) files under the prefix)"
exit 0
