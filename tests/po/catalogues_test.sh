#!/usr/bin/env bash
# The catalogues and their template, one check a run:
#   catalogues_test.sh template|generator|checker|catalogues SOURCE_DIR PYTHON MSGFMT
# template    po/glimmer.pot is what tools/po/make-template.py writes from the tree now
# generator   the generator reads a small tree as it should (tests/fixtures/po-template)
# checker     tools/po/check-catalogues.py passes a good catalogue and refuses each bad one
#             (tests/fixtures/po-check) with its reason
# catalogues  every po/*.po, and the tests' own German, passes the checker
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
  *)
    fail "unknown check"
    ;;
esac
echo "po test ($check): passed"
