#!/bin/sh
# Clips against the ffmpeg command with the same settings, whole processes, alternating rounds,
# median of each. Prints ratios measured in this one run.
#
# bench/clip_bench.sh BUILD_DIR [ROUNDS]    (BUILD_DIR holds src/app/lorvane-make; ROUNDS 3)
#
# Needs the ffmpeg command (sudo apt install ffmpeg). With thumbsup on PATH
# (npm install --prefix /tmp/thumbsup thumbsup@2.18; PATH=/tmp/thumbsup/node_modules/.bin:$PATH)
# the phone folder also goes through it at its defaults.
set -eu
build=$1
rounds=${2:-3}
make="$build/src/app/lorvane-make"
work=$(mktemp -d /tmp/lorvane-clips.XXXXXX)
trap 'rm -rf "$work"' EXIT
ff() { ffmpeg -hide_banner -loglevel error -y "$@"; }

# The clips a phone roll holds, made from test patterns: H.264 1080p 20 s with sound, HEVC
# 1080p 10 s and 4K 5 s tagged hvc1 (an iPhone's), a turned clip, three Live Photo pairs.
mkdir -p "$work/roll"
ff -f lavfi -i testsrc2=size=1920x1080:rate=30 -f lavfi -i sine=f=440 -t 20 \
  -c:v libx264 -pix_fmt yuv420p -c:a aac "$work/roll/PXL_0001.mp4"
ff -f lavfi -i testsrc2=size=1920x1080:rate=30 -f lavfi -i sine=f=330 -t 10 \
  -c:v libx265 -tag:v hvc1 -pix_fmt yuv420p -c:a aac "$work/roll/IMG_0100.MOV"
ff -f lavfi -i testsrc2=size=3840x2160:rate=30 -t 5 -c:v libx265 -tag:v hvc1 -pix_fmt yuv420p \
  "$work/roll/IMG_0101.MOV"
ff -i "$work/roll/PXL_0001.mp4" -t 5 -c copy -metadata:s:v rotate=90 "$work/roll/PXL_0002.mp4"
for i in 1 2 3; do
  ff -f lavfi -i "mandelbrot=size=4032x3024:start_scale=$i" -frames:v 1 -q:v 3 "$work/roll/IMG_020$i.JPG"
  ff -f lavfi -i testsrc2=size=1440x1080:rate=30 -t 3 -c:v libx265 -tag:v hvc1 -pix_fmt yuv420p \
    "$work/roll/IMG_020$i.MOV"
done
printf '[Make]\r\nBrowse=0\r\n' >"$work/bench.ini"

now() { date +%s.%N; }
# seconds COMMAND...: the wall time of one run, its output dropped.
seconds() {
  start=$(now)
  "$@" >/dev/null 2>&1
  end=$(now)
  echo "$end - $start" | bc -l
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

one() { # one CLIP JOBS: lorvane-make over a folder of that clip alone
  rm -rf "$work/one" "$work/out"
  mkdir -p "$work/one"
  ln "$work/roll/$1" "$work/one/$1"
  seconds "$make" --jobs "$2" --settings "$work/bench.ini" --output "$work/out" "$work/one"
}
ffweb() { # ffweb CLIP THREADS: the ffmpeg command with the web version's settings
  seconds ffmpeg -hide_banner -loglevel error -y -threads "$2" -i "$work/roll/$1" -c:v libx264 -crf 23 \
    -preset veryfast -profile:v high -pix_fmt yuv420p -vf "scale=-2:'min(1080,ih)'" -c:a aac -b:a 128k \
    -threads "$2" -movflags +faststart "$work/ff.mp4"
}
ffposter() { seconds ffmpeg -hide_banner -loglevel error -y -ss 1 -i "$work/roll/$1" -frames:v 1 "$work/ff.jpg"; }

: >"$work/ours-t" && : >"$work/ff-t" && : >"$work/copy" && : >"$work/ours-t2" && : >"$work/ff-t2"
round=0
while [ "$round" -lt "$rounds" ]; do
  # Each way first in turn.
  if [ $((round % 2)) -eq 0 ]; then
    one IMG_0100.MOV 1 >>"$work/ours-t"; ffweb IMG_0100.MOV 1 >>"$work/ff-t"
    one IMG_0100.MOV 2 >>"$work/ours-t2"; ffweb IMG_0100.MOV 2 >>"$work/ff-t2"
  else
    ffweb IMG_0100.MOV 1 >>"$work/ff-t"; one IMG_0100.MOV 1 >>"$work/ours-t"
    ffweb IMG_0100.MOV 2 >>"$work/ff-t2"; one IMG_0100.MOV 2 >>"$work/ours-t2"
  fi
  one PXL_0001.mp4 1 >>"$work/copy"
  round=$((round + 1))
done
ours=$(median <"$work/ours-t"); theirs=$(median <"$work/ff-t")
ours2=$(median <"$work/ours-t2"); theirs2=$(median <"$work/ff-t2")
copy=$(median <"$work/copy")
printf 'HEVC 1080p 10 s to its web version, --jobs 1: lorvane-make %.2f s, ffmpeg %.2f s, ratio %.3f (target 1.05)\n' \
  "$ours" "$theirs" "$(echo "$ours / $theirs" | bc -l)"
printf 'the same with two threads:                 lorvane-make %.2f s, ffmpeg %.2f s, ratio %.3f\n' \
  "$ours2" "$theirs2" "$(echo "$ours2 / $theirs2" | bc -l)"
rm -f "$work/ff-t"
for r in 1 2 3; do ffweb PXL_0001.mp4 1 >>"$work/ff-t"; done
transcode=$(median <"$work/ff-t")
printf 'H.264 1080p 20 s, stream copy (whole run) against its transcode: %.2f s / %.2f s = %.3f (target 0.03)\n' \
  "$copy" "$transcode" "$(echo "$copy / $transcode" | bc -l)"
for r in 1 2 3; do ffposter PXL_0001.mp4 >>"$work/poster"; done
printf 'ffmpeg -ss 1 -frames:v 1 to a JPEG: %.3f s (the poster alone is measured in-process by the media tests)\n' \
  "$(median <"$work/poster")"

# The whole roll.
rm -rf "$work/out"
for jobs in 1 2; do
  whole=$(seconds "$make" --jobs "$jobs" --settings "$work/bench.ini" --output "$work/out" "$work/roll")
  printf 'the phone roll (%s files), --jobs %s: %.2f s\n' "$(ls "$work/roll" | wc -l)" "$jobs" "$whole"
done
if command -v thumbsup >/dev/null 2>&1; then
  t=$(seconds thumbsup --input "$work/roll" --output "$work/thumbsup")
  printf 'thumbsup at its defaults: %.2f s; lorvane-make --jobs 2 / thumbsup = %.3f (target 0.5)\n' "$t" \
    "$(echo "$whole / $t" | bc -l)"
else
  echo "thumbsup is not on PATH: the comparison with it is left out"
fi
