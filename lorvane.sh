#!/bin/sh
# Lorvane's one entry point: "run" builds and starts the program,
# "test" builds and runs every test (the fuzz targets briefly, from their seeds),
# "fuzz [SECONDS]" runs each fuzz target longer, "package" builds the Debian package.
# Each installs missing Debian packages first.
set -eu

ROOT=$(cd "$(dirname "$0")" && pwd)
JOBS=$(nproc 2>/dev/null || echo 2)

# Every Debian package the build, the tests and the GUI need, in one place.
PACKAGES="cmake make g++ pkg-config qt6-base-dev libgl-dev libjpeg62-turbo-dev libexif-dev \
qt6-translations-l10n libgtest-dev libgmock-dev libbenchmark-dev fonts-noto-cjk xvfb xauth \
clang libclang-rt-14-dev"
# Only the tests need these: a headless browser that reads a generated page back, its
# DevTools client for the gallery page's tests, an HTML checker, Node.js that checks the
# gallery page's script, lintian for the package built in the install test, and the ffmpeg
# command that makes the media tests' clips and reads their results back.
TEST_PACKAGES="chromium-headless-shell python3-websocket tidy lintian nodejs ffmpeg"
# ESLint for the gallery page's script, with the modules it needs when installed without
# recommends.
TEST_PACKAGES="$TEST_PACKAGES eslint node-chalk node-js-yaml node-strip-ansi node-text-table"
# lrelease and lupdate with their CMake support: the English translation.
PACKAGES="$PACKAGES qt6-tools-dev qt6-l10n-tools"
# Colour profiles: Little CMS converts ink pictures through their own profile.
PACKAGES="$PACKAGES liblcms2-dev"
# The other picture formats: HEIC/HEIF and AVIF (libheif with its HEVC and AV1 decoders), PNG, WebP, GIF.
PACKAGES="$PACKAGES libheif-dev libpng-dev libwebp-dev libgif-dev"
# Videos and the clips of Live Photos and Motion Photos: FFmpeg's libraries in process
# (libavcodec brings libx264 for the web versions).
PACKAGES="$PACKAGES libavformat-dev libavcodec-dev libswscale-dev libavutil-dev libswresample-dev"
# The installed tree's checks and the Debian package.
PACKAGES="$PACKAGES qt6-svg-dev desktop-file-utils appstream man-db dpkg-dev file"

install_missing() { # install_missing [extra packages...]
  missing=""
  for p in $PACKAGES "$@"; do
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

# The fuzz targets, built by clang in their own folder, away from the gcc builds.
build_fuzzers() {
  cmake -S "$ROOT" -B "$ROOT/build-fuzz" -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DLORVANE_FUZZ=ON -DLORVANE_BUILD_TESTS=OFF -DLORVANE_BUILD_BENCH=OFF
  cmake --build "$ROOT/build-fuzz" -j "$JOBS" --target fuzzers
}

case "${1:-}" in
  run)
    install_missing
    build "$ROOT/build" -DCMAKE_BUILD_TYPE=Release -DLORVANE_BUILD_TESTS=OFF -DLORVANE_BUILD_BENCH=OFF
    exec "$ROOT/build/src/app/lorvane"
    ;;
  test)
    # shellcheck disable=SC2086
    install_missing $TEST_PACKAGES
    build "$ROOT/build-test" -DCMAKE_BUILD_TYPE=Release -DLORVANE_SANITIZE=ON -DLORVANE_BUILD_BENCH=OFF
    cd "$ROOT/build-test"
    ctest --output-on-failure -j "$JOBS" --timeout 300
    if command -v clang++ >/dev/null 2>&1; then
      build_fuzzers
      ctest --test-dir "$ROOT/build-fuzz" --output-on-failure -j "$JOBS" --timeout 300
    else
      echo "clang++ not found: fuzz targets skipped"
    fi
    ;;
  fuzz)
    install_missing
    build_fuzzers
    seconds=${2:-60}
    out="$ROOT/build-fuzz/fuzz"
    status=0
    # New inputs collect in build-fuzz/fuzz/corpus/<name>; a crash is written to
    # build-fuzz/fuzz/crashes/ (add it to fuzz/corpus/<name> once mended).
    for seeds in "$ROOT"/fuzz/corpus/*/; do
      name=$(basename "$seeds")
      mkdir -p "$out/corpus/$name" "$out/crashes"
      "$out/fuzz_$name" -max_total_time="$seconds" -timeout=25 -artifact_prefix="$out/crashes/$name-" \
        "$out/corpus/$name" "$seeds" || status=1
    done
    exit $status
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
    echo "usage: $0 run|test|fuzz [SECONDS]|package" >&2
    exit 2
    ;;
esac
