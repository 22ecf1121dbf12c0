#!/bin/sh
# Lorvane's one entry point: "run" builds and starts the program,
# "test" builds and runs every test, "package" builds the Debian package.
# Each installs missing Debian packages first.
set -eu

ROOT=$(cd "$(dirname "$0")" && pwd)
JOBS=$(nproc 2>/dev/null || echo 2)

# Every Debian package the build, the tests and the GUI need, in one place.
PACKAGES="cmake make g++ pkg-config qt6-base-dev libgl-dev libjpeg62-turbo-dev \
libgtest-dev libgmock-dev libbenchmark-dev fonts-noto-cjk xvfb xauth \
qt6-svg-dev desktop-file-utils appstream man-db dpkg-dev file"

install_missing() {
  missing=""
  for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing="$missing $p"
    fi
  done
  [ -z "$missing" ] && return 0
  echo "Installing:$missing"
  if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
  $SUDO apt-get update
  # shellcheck disable=SC2086
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
}

build() { # build <dir> [cmake options...]
  dir=$1; shift
  cmake -S "$ROOT" -B "$dir" "$@"
  cmake --build "$dir" -j "$JOBS"
}

case "${1:-}" in
  run)
    install_missing
    build "$ROOT/build" -DCMAKE_BUILD_TYPE=Release -DLORVANE_BUILD_TESTS=OFF -DLORVANE_BUILD_BENCH=OFF
    exec "$ROOT/build/src/app/lorvane"
    ;;
  test)
    install_missing
    build "$ROOT/build-test" -DCMAKE_BUILD_TYPE=Release -DLORVANE_SANITIZE=ON -DLORVANE_BUILD_BENCH=OFF
    cd "$ROOT/build-test"
    ctest --output-on-failure -j "$JOBS" --timeout 300
    ;;
  package)
    install_missing
    # Debian's hardening flags, all of them; CMake reads CXXFLAGS and LDFLAGS (on a first
    # configure) but not CPPFLAGS, which holds -D_FORTIFY_SOURCE=2.
    eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
    export CFLAGS="$CFLAGS $CPPFLAGS" CXXFLAGS="$CXXFLAGS $CPPFLAGS"
    build "$ROOT/build-package" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
      -DLORVANE_BUILD_TESTS=OFF -DLORVANE_BUILD_BENCH=OFF
    cd "$ROOT/build-package"
    cpack -G DEB
    ;;
  *)
    echo "usage: $0 run|test|package" >&2
    exit 2
    ;;
esac
