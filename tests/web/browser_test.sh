#!/usr/bin/env bash
# The browser test under CTest (label "web"): builds the page (scripts/web.sh --build-only,
# which reuses the library cache under build/web-libs/ and the web preset's build), then
# drives Chromium through it (web_test.py). Screenshots and figures go to OUT.
#   browser_test.sh SOURCE_DIR OUT
# GLIMMER_WEB_TEST=skip skips it (status 77); nothing else does: a missing package fails.
set -euo pipefail
src="$1"
out="$2"
if [ "${GLIMMER_WEB_TEST:-}" = "skip" ]; then
  echo "web test: skipped (GLIMMER_WEB_TEST=skip)"
  exit 77
fi
mkdir -p "$out"
echo "web test: building the page (log in $out/build.log)"
if ! bash "$src/scripts/web.sh" --build-only --no-install >"$out/build.log" 2>&1; then
  tail -n 40 "$out/build.log"
  echo "web test: FAILED: the page could not be built"
  exit 1
fi
exec /usr/bin/python3 "$src/tests/web/web_test.py" --site "$src/build/web/site" --shots "$out/shots" \
  --figures "$out/figures.json"
