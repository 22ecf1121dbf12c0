#!/bin/sh
# Installs the build into a temporary DESTDIR and checks the installed tree: the files in
# their GNU folders, both programs running from there, an album made by the installed
# lorvane-make, the help document found from the installed layout, the desktop entry,
# AppStream data and manual pages passing their validators, and (with lintian) the Debian
# package of the build without errors.
#   installed-tree-check.sh CMAKE BUILD_DIR PREFIX INSTALL_PROBE METAINFO_ID
set -eu
cmake=$1 build=$2 prefix=$3 probe=$4 id=$5

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

DESTDIR="$work/root" "$cmake" --install "$build" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install"; }
top="$work/root$prefix"

# Exactly these files, nothing more.
expected="bin/lorvane
bin/lorvane-make
share/applications/lorvane.desktop
share/doc/lorvane/changelog.gz
share/doc/lorvane/copyright
share/doc/lorvane/lorvane.en.html
share/doc/lorvane/lorvane.html
share/icons/hicolor/scalable/apps/lorvane.svg
share/man/man1/lorvane-make.1.gz
share/man/man1/lorvane.1.gz
share/man/man5/lorvane.ini.5.gz
share/metainfo/$id.metainfo.xml"
actual=$(cd "$top" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ "$actual" = "$expected" ] || fail "installed files differ:
$actual
expected:
$expected"

# The programs run from the installed folder, with a home of their own.
export HOME="$work/home" XDG_CONFIG_HOME=""
mkdir -p "$HOME"
[ "$("$top/bin/lorvane" --version)" = "lorvane 1.40" ] || fail "lorvane --version"
[ "$("$top/bin/lorvane-make" --version)" = "lorvane-make 1.40" ] || fail "lorvane-make --version"

# A small album. The bin folder is writable here, so the settings file is the one beside it.
mkdir -p "$work/photos" "$work/album"
"$probe" write-jpeg "$work/photos/a.jpg" 400 300
"$probe" write-jpeg "$work/photos/b.jpg" 300 400
"$top/bin/lorvane-make" --dry-run --output "$work/album" "$work/photos" >"$work/dry.txt"
grep -qx "settings file: $top/bin/lorvane.ini" "$work/dry.txt" || fail "--dry-run names $(head -1 "$work/dry.txt")"
"$top/bin/lorvane-make" --output "$work/album" "$work/photos" 2>"$work/make.log" || {
  cat "$work/make.log"; fail "lorvane-make made no album"; }
for f in thumbnail.htm thumbnail/a.jpg thumbnail/b.jpg picture/a.jpg picture/b.jpg; do
  [ -s "$work/album/$f" ] || fail "album without $f"
done

found=$("$probe" find-document "$top/bin/lorvane" lorvane.html)
[ "$found" = "$top/share/doc/lorvane/lorvane.html" ] || fail "help document found at $found"

desktop-file-validate "$top/share/applications/lorvane.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$top/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"

for page in man1/lorvane.1 man1/lorvane-make.1 man5/lorvane.ini.5; do
  name=$(basename "$page")
  MANWIDTH=80 man --warnings -E UTF-8 -l "$top/share/man/$page.gz" >"$work/$name.txt" 2>"$work/$name.err" ||
    fail "man -l $name.gz"
  [ ! -s "$work/$name.err" ] || { cat "$work/$name.err"; fail "man -l $name.gz warns"; }
done
for page in lorvane.1 lorvane-make.1; do
  grep -q "EXIT STATUS" "$work/$page.txt" || fail "$page without EXIT STATUS"
done

# The Debian package of this build, when lintian is there: no errors.
if command -v lintian >/dev/null 2>&1; then
  (cd "$work" && cpack -G DEB -B "$work/package" --config "$build/CPackConfig.cmake" \
    -D CPACK_PACKAGING_INSTALL_PREFIX=/usr >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
  deb=$(ls "$work"/package/*.deb)
  lintian --no-tag-display-limit "$deb" >"$work/lintian.txt" 2>&1 || true
  if grep -q "^E: " "$work/lintian.txt"; then cat "$work/lintian.txt"; fail "lintian reports errors"; fi
  grep "^W: " "$work/lintian.txt" >&2 || true
  echo "lintian: no errors ($(grep -c '^W: ' "$work/lintian.txt" || true) warnings)"
else
  echo "lintian not installed: the package's check skipped"
fi
echo "installed tree in $prefix: ok"
