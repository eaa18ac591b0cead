#!/bin/sh
# Installs what the art generators need (not the game: its assets are committed).
# Debian packages only; run as root. Packages already present are skipped.
set -eu

PACKAGES="python3 python3-pil python3-numpy fonts-dejavu-core fonts-noto-cjk lame optipng pngquant sox"

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

if [ -z "$missing" ]; then
  echo "art generators: everything is installed"
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "art generators: missing$missing; run this script as root" >&2
  exit 1
fi

echo "art generators: installing$missing"
apt-get update -qq
# shellcheck disable=SC2086  # the list is meant to split into words
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
