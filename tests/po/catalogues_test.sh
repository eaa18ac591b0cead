#!/usr/bin/env bash
# The catalogues and their template, one check a run:
#   catalogues_test.sh template|generator|checker|catalogues SOURCE_DIR PYTHON MSGFMT
# template    po/glimmer.pot is what tools/po/make-template.py writes from the tree now
# generator   the generator reads a small tree as it should (tests/fixtures/po-template)
# checker     tools/po/check-catalogues.py passes a good catalogue and refuses each bad one
#             (tests/fixtures/po-check) with its reason
# catalogues  every po/*.po, and the tests' own German, passes the checker
# desktop     the menu entry and the metainfo translated with the tests' German as the build
#             translates them (msgfmt --desktop, --xml) carry the German and still validate
set -uo pipefail
check="${1:?usage: catalogues_test.sh CHECK SOURCE_DIR PYTHON MSGFMT}"
source_dir="${2:?}"
python="${3:?}"
msgfmt="${4:?}"
fail() {
  echo "po test ($check): $*"
  exit 1
}
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
generator="$source_dir/tools/po/make-template.py"
checker=("$python" "$source_dir/tools/po/check-catalogues.py" --msgfmt "$msgfmt")

case "$check" in
  template)
    "$python" "$generator" -o "$work/glimmer.pot" || fail "the generator failed"
    if ! diff -u "$source_dir/po/glimmer.pot" "$work/glimmer.pot"; then
      fail "po/glimmer.pot is out of date: run tools/po/make-template.py and commit po/glimmer.pot"
    fi
    # Deterministic: a second run writes the same bytes.
    "$python" "$generator" -o "$work/again.pot" || fail "the generator failed"
    cmp -s "$work/glimmer.pot" "$work/again.pot" || fail "two runs of the generator differ"
    "$msgfmt" --check -o /dev/null "$work/glimmer.pot" 2>"$work/msgfmt.log" || {
      cat "$work/msgfmt.log"
      fail "msgfmt refuses the template"
    }
    ;;
  generator)
    fixture="$source_dir/tests/fixtures/po-template"
    "$python" "$generator" --root "$fixture" -o "$work/sample.pot" || fail "the generator failed on the fixture"
    diff -u "$fixture/expected.pot" "$work/sample.pot" || fail "the generator read the fixture otherwise than expected"
    ;;
  checker)
    fixtures="$source_dir/tests/fixtures/po-check"
    template="$source_dir/tests/fixtures/po-template/expected.pot"
    "${checker[@]}" --template "$template" "$fixtures/good.po" || fail "the checker refused good.po"
    while read -r file reason; do
      if "${checker[@]}" --template "$template" "$fixtures/$file" 2>"$work/err"; then
        fail "the checker passed $file"
      fi
      grep -qF "$reason" "$work/err" || {
        cat "$work/err"
        fail "the checker refused $file without saying '$reason'"
      }
    done <<'CASES'
swapped-type.po takes other arguments
lost-argument.po takes other arguments
unknown-key.po is not in the template
broken.po msgfmt --check
CASES
    ;;
  catalogues)
    shopt -s nullglob
    files=("$source_dir"/po/*.po "$source_dir/tests/fixtures/locale/de.po")
    "${checker[@]}" --template "$source_dir/po/glimmer.pot" "${files[@]}" || fail "a catalogue does not pass"
    ;;
  desktop)
    for tool in desktop-file-validate appstreamcli; do
      command -v "$tool" >/dev/null 2>&1 || {
        echo "po test ($check): $tool is not installed (scripts/test.sh installs it); skipped"
        exit 77
      }
    done
    mkdir -p "$work/po"
    cp "$source_dir/tests/fixtures/locale/de.po" "$work/po/de.po"
    echo de >"$work/po/LINGUAS"
    share="$source_dir/desktop/share"
    id=org.example.glimmer
    # The metainfo's placeholders as the build fills them.
    sed -e "s/@GLIMMER_APP_ID@/$id/g" -e 's/@PROJECT_VERSION@/0.1.0/g' -e 's/@GLIMMER_RELEASE_DATE@/2026-12-24/g' \
      "$share/$id.metainfo.xml.in" >"$work/$id.metainfo.xml.in"
    "$msgfmt" --desktop --template="$share/$id.desktop" -d "$work/po" -o "$work/$id.desktop" ||
      fail "msgfmt --desktop failed"
    "$msgfmt" --xml --template="$work/$id.metainfo.xml.in" -d "$work/po" -o "$work/$id.metainfo.xml" ||
      fail "msgfmt --xml failed"
    grep -qx "Comment\[de\]=Befreie den Himmel von Sternen, indem du Gruppen einer Farbe antippst" "$work/$id.desktop" ||
      fail "the menu entry's comment is not translated: $(cat "$work/$id.desktop")"
    grep -qx "GenericName\[de\]=Denkspiel" "$work/$id.desktop" || fail "the menu entry's generic name is not translated"
    grep -q '<summary xml:lang="de">Befreie den Nachthimmel' "$work/$id.metainfo.xml" ||
      fail "the metainfo's summary is not translated"
    grep -q '<p xml:lang="de">Merkmale:</p>' "$work/$id.metainfo.xml" || fail "the metainfo's paragraph is not translated"
    desktop-file-validate "$work/$id.desktop" >"$work/desktop.log" 2>&1 && [ ! -s "$work/desktop.log" ] ||
      { cat "$work/desktop.log"; fail "the translated menu entry does not validate cleanly"; }
    appstreamcli validate --pedantic --no-net "$work/$id.metainfo.xml" >"$work/appstream.log" 2>&1 ||
      { cat "$work/appstream.log"; fail "the translated metainfo does not validate"; }
    ;;
  *)
    fail "unknown check"
    ;;
esac
echo "po test ($check): passed"
