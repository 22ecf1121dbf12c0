#!/bin/sh
# The formats bench: HEIC, PNG and WebP sets made from the photo corpus, thumbnails made by
# lorvane-make at 1 and 2 jobs, by vipsthumbnail and by ImageMagick's convert -thumbnail
# (one process per file, xargs -P1 / -P2), against the bare decode of the same files by
# their own library (format_decode, one process per job). Whole processes, wall time, best
# of 3 rounds; every figure a ratio to that set's bare decode at one job, measured in one run.
# Usage: bench/formats_bench.sh BUILD_DIR [CORPUS]
# Needs (bench only, installed by hand): libheif-examples (heif-enc), webp (cwebp),
# libvips-tools (vipsthumbnail), imagemagick (convert).
set -eu
BUILD=$(cd "$1" && pwd)
CORPUS=${2:-${LORVANE_CORPUS:-/tmp/lorvane-corpus}}
MAKE="$BUILD/src/cli/lorvane-make"
[ -x "$MAKE" ] || MAKE="$BUILD/src/app/lorvane-make"
DECODE="$BUILD/bench/format_decode"
W=$(mktemp -d)
trap 'rm -rf "$W"' EXIT
mkdir -p "$W/heic" "$W/png" "$W/webp"

# 12 phone-sized HEIC photos (4032 x 3024 at quality 85), 8 screenshots as PNG (2560 x 1600),
# 12 WebP photos (4032 x 3024 at quality 85), from the corpus's photos in turn.
i=0
for f in $(ls "$CORPUS"/*.jpg "$CORPUS"/*.jpeg 2>/dev/null | sort); do
  n=$(printf %02d $i)
  if [ $i -lt 12 ]; then
    convert "$f" -resize '4032x3024!' -quality 95 "$W/big.jpg"
    heif-enc -q 85 "$W/big.jpg" -o "$W/heic/IMG_$n.HEIC" >/dev/null
    cwebp -quiet -q 85 "$W/big.jpg" -o "$W/webp/photo$n.webp"
  fi
  [ $i -lt 8 ] && convert "$f" -resize '2560x1600!' "$W/png/shot$n.png"
  i=$((i + 1))
  [ $i -ge 12 ] && break
done

now() { date +%s.%N; }
# best SECONDS of three runs of the command
best() {
  b=""
  for _ in 1 2 3; do
    t0=$(now); sh -c "$1" >/dev/null 2>&1; t1=$(now)
    b=$(echo "$t0 $t1 ${b:-999999}" | awk '{d=$2-$1; print (d<$3)?d:$3}')
  done
  echo "$b"
}

printf '%-34s %10s %10s %10s\n' "set / tool" "seconds" "x floor" "jobs"
for set in heic png webp; do
  files="$W/$set"
  floor=$(best "ls $files/* | xargs -n 1000 $DECODE")
  printf '%-34s %10.3f %10.2f %10s\n' "$set: bare decode" "$floor" 1 1
  two=$(best "ls $files/* | xargs -P2 -n $(($(ls $files | wc -l) / 2 + 1)) $DECODE")
  printf '%-34s %10.3f %10.2f %10s\n' "$set: bare decode" "$two" "$(echo "$two $floor" | awk '{print $1/$2}')" 2
  for jobs in 1 2; do
    t=$(best "rm -rf $W/out && mkdir $W/out && $MAKE --settings $W/none.ini --output $W/out --jobs $jobs $files")
    printf '%-34s %10.3f %10.2f %10s\n' "$set: lorvane-make" "$t" "$(echo "$t $floor" | awk '{print $1/$2}')" $jobs
    t=$(best "rm -rf $W/v && mkdir $W/v && ls $files/* | xargs -P$jobs -I{} vipsthumbnail {} -s 150 -o $W/v/%s.jpg")
    printf '%-34s %10.3f %10.2f %10s\n' "$set: vipsthumbnail" "$t" "$(echo "$t $floor" | awk '{print $1/$2}')" $jobs
    t=$(best "rm -rf $W/c && mkdir $W/c && ls $files/* | xargs -P$jobs -I{} sh -c 'convert \"\$1\" -thumbnail 150x150 $W/c/\$(basename \"\$1\").jpg' sh {}")
    printf '%-34s %10.3f %10.2f %10s\n' "$set: convert -thumbnail" "$t" "$(echo "$t $floor" | awk '{print $1/$2}')" $jobs
  done
done
