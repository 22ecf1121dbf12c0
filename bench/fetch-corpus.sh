#!/bin/sh
# Fetches the photo corpus for the benchmarks and the corpus tests: the JPEGs of
# Debian's mate-backgrounds package, unpacked outside the repository.
# Usage: bench/fetch-corpus.sh [folder]   (default: $LORVANE_CORPUS or /tmp/lorvane-corpus)
set -eu

DEST=${1:-${LORVANE_CORPUS:-/tmp/lorvane-corpus}}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# apt-get download needs current package lists; refresh them only when it fails.
cd "$WORK"
if ! apt-get download mate-backgrounds >/dev/null 2>&1; then
  if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
  $SUDO apt-get update >/dev/null
  apt-get download mate-backgrounds
fi

dpkg-deb -x mate-backgrounds_*.deb "$WORK/root"
mkdir -p "$DEST"
find "$WORK/root/usr/share/backgrounds" -type f \( -iname '*.jpg' -o -iname '*.jpeg' \) -exec cp {} "$DEST/" \;
echo "$(find "$DEST" -maxdepth 1 -type f | wc -l) files in $DEST"
