#!/bin/sh
# The formats bench: HEIC, PNG and WebP sets made from the photo corpus, thumbnails made by
# lorvane-make at 1 and 2 jobs, by vipsthumbnail and by ImageMagick's convert -thumbnail
# (one process per file, xargs -P1 / -P2), against the bare decode of the same files by
# their own library (format_decode, one process per job). Whole processes, wall time, best
# of 3 rounds; every figure a ratio to that set's bare decode at one job, measured in one run.
# Usage: bench/formats_bench.sh BUILD_DIR [CORPUS]
# The sets are made once into $LORVANE_FORMATS (default /tmp/lorvane-formats) and kept.
# Needs (bench only, installed by hand): libheif-examples (heif-enc), webp (cwebp),
# libvips-tools (vipsthumbnail), imagemagick (convert).
set -eu
BUILD=$(cd "$1" && pwd)
CORPUS=${2:-${LORVANE_CORPUS:-/tmp/lorvane-corpus}}
CONVERT=${CONVERT:-/usr/bin/convert}
MAKE="$BUILD/src/cli/lorvane-make"
[ -x "$MAKE" ] || MAKE="$BUILD/src/app/lorvane-make"
DECODE="$BUILD/bench/format_decode"
SETS=${LORVANE_FORMATS:-/tmp/lorvane-formats}
W=$(mktemp -d)
trap 'rm -rf "$W"' EXIT
# The settings of a first start (the 150 x 150 box, the table page) without copies of the
# originals: thumbnails and the page alone, as the peers make thumbnails alone.
printf '[Make]\r\nCopy=1\r\n' > "$W/none.ini"

# 12 phone-sized HEIC photos (4032 x 3024 at quality 85), 8 screenshots as PNG (2560 x 1600),
# 12 WebP photos (4032 x 3024 at quality 85), from the corpus's photos in turn.
if [ ! -e "$SETS/done" ]; then
mkdir -p "$SETS/heic" "$SETS/png" "$SETS/webp"
i=0
for f in $(ls "$CORPUS"/*.jpg "$CORPUS"/*.jpeg 2>/dev/null | sort); do
  n=$(printf %02d $i)
  if [ $i -lt 12 ]; then
    $CONVERT "$f" -resize '4032x3024!' -quality 95 "$SETS/big.jpg"
    heif-enc -q 85 -p preset=fast "$SETS/big.jpg" -o "$SETS/heic/IMG_$n.HEIC" >/dev/null
    cwebp -quiet -q 85 "$SETS/big.jpg" -o "$SETS/webp/photo$n.webp"
  fi
  [ $i -lt 8 ] && $CONVERT "$f" -resize '2560x1600!' "$SETS/png/shot$n.png"
  i=$((i + 1))
  [ $i -ge 12 ] && break
done
touch "$SETS/done"
fi

# "WALL CPU" seconds of the command, the best of three runs each: wall time, and the CPU time
# (user + system) of the command and every process it started, which a busy machine does not
# stretch.
best() {
  b=""
  for _ in 1 2 3; do
    r=$(/usr/bin/time -f "%e %U %S" sh -c "$1 >/dev/null 2>&1 || echo failed >&2" 2>&1 | tail -1)
    b=$(echo "$r ${b:-999999 999999}" | awk '{w=$1; c=$2+$3; print ((w<$4)?w:$4), ((c<$5)?c:$5)}')
  done
  echo "$b"
}
# One line: the set, the tool, its WALL CPU, the floor's WALL CPU, the jobs.
line() {
  echo "$3 $4" | awk -v name="$1: $2" -v jobs="$5" \
    '{printf "%-34s %8.3f %8.2f %8.3f %8.2f %5s\n", name, $1, $1/$3, $2, $2/$4, jobs}'
}

printf '%-34s %8s %8s %8s %8s %5s\n' "set / tool" "wall s" "x floor" "CPU s" "x floor" "jobs"
for set in heic png webp; do
  files="$SETS/$set"
  floor=$(best "ls $files/* | xargs -n 1000 $DECODE")
  line "$set" "bare decode" "$floor" "$floor" 1
  half=$(($(ls $files | wc -l) / 2 + 1))
  line "$set" "bare decode" "$(best "ls $files/* | xargs -P2 -n $half $DECODE")" "$floor" 2
  for jobs in 1 2; do
    line "$set" "lorvane-make" \
      "$(best "rm -rf $W/out && mkdir $W/out && $MAKE --settings $W/none.ini --output $W/out --jobs $jobs $files")" \
      "$floor" $jobs
    line "$set" "vipsthumbnail" \
      "$(best "rm -rf $W/v && mkdir $W/v && ls $files/* | xargs -P$jobs -I{} vipsthumbnail {} -s 150 -o $W/v/%s.jpg")" \
      "$floor" $jobs
    line "$set" "convert -thumbnail" \
      "$(best "rm -rf $W/c && mkdir $W/c && ls $files/* | xargs -P$jobs -I{} sh -c '$CONVERT \"\$1\" -thumbnail 150x150 $W/c/\$(basename \"\$1\").jpg' sh {}")" \
      "$floor" $jobs
  done
done

# Peak memory of eight phone-sized HEIC photos at --jobs 8 within a 256 MiB decode budget.
mkdir -p "$W/heic8"
for f in $(ls "$SETS/heic"/* | head -8); do cp "$f" "$W/heic8/"; done
rm -rf "$W/out" && mkdir "$W/out"
peak=$(/usr/bin/time -f %M "$MAKE" --settings "$W/none.ini" --output "$W/out" --jobs 8 --memory 256 "$W/heic8" 2>&1 >/dev/null | tail -1)
printf 'peak RSS of 8 HEIC photos, --jobs 8 --memory 256: %s MiB\n' "$(echo "$peak" | awk '{printf "%.1f", $1/1024}')"
