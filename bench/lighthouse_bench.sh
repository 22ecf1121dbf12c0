#!/bin/bash
# Lighthouse scores of the gallery page: a 27-photo and a 2,000-photo album, mobile and desktop.
#
# Usage: bench/lighthouse_bench.sh LORVANE_MAKE [CORPUS]
#   LORVANE_MAKE  the Release lorvane-make (build-bench/src/app/lorvane-make)
#   CORPUS        the photos (default: $LORVANE_CORPUS or /tmp/lorvane-corpus, see fetch-corpus.sh)
# Environment:
#   LIGHTHOUSE    the lighthouse program (default: /tmp/lighthouse/node_modules/.bin/lighthouse)
#   CHROME_PATH   the browser Lighthouse starts (default: /usr/bin/chromium)
#   ROUNDS        Lighthouse runs of each album and form factor; the run with the median
#                 performance score is shown (default: 1)
#   GZIP=1        serve the pages compressed, as most web hosts do (default: plain
#                 python3 -m http.server, which sends every byte as it is)
#   KEEP=DIR      keep the albums and the Lighthouse JSON reports in DIR
#
# The 27-photo album is the corpus with 11 of its photos a second time under other names; the
# 2,000-photo album repeats the corpus pictures scaled to 480 pixels (made by lorvane-make
# itself) under 2,000 names. Both have a title, a comment and a maintainer. Each album is served
# on 127.0.0.1 and measured with Lighthouse's own presets: mobile (the default: a mid-range
# phone, simulated slow 4G and 4x CPU slowdown) and desktop (--preset=desktop), performance and
# accessibility, headless; the 27-photo album once more with its first photo open in the viewer,
# accessibility alone. Bytes and requests before the first scroll are Lighthouse's network
# requests of the load (nothing scrolls during it).
set -eu

if [ $# -lt 1 ]; then
  sed -n '2,/^set -eu/p' "$0" | sed '$d; s/^# \{0,1\}//'
  exit 2
fi
MAKE=$(realpath "$1")
CORPUS=${2:-${LORVANE_CORPUS:-/tmp/lorvane-corpus}}
LIGHTHOUSE=${LIGHTHOUSE:-/tmp/lighthouse/node_modules/.bin/lighthouse}
export CHROME_PATH=${CHROME_PATH:-/usr/bin/chromium}
ROUNDS=${ROUNDS:-1}
PYTHON=/usr/bin/python3

for need in "$MAKE" "$LIGHTHOUSE" "$CHROME_PATH"; do
  [ -x "$need" ] || { echo "missing: $need (see bench/README.md, Lighthouse)" >&2; exit 1; }
done
[ -d "$CORPUS" ] || { echo "no corpus at $CORPUS: run bench/fetch-corpus.sh" >&2; exit 1; }

if [ -n "${KEEP:-}" ]; then
  WORK=$(realpath -m "$KEEP")
  rm -rf "$WORK/src27" "$WORK/src2000" "$WORK/album27" "$WORK/album2000" "$WORK/small"
  mkdir -p "$WORK"
else
  WORK=$(mktemp -d /tmp/lorvane-lighthouse-XXXXXX)
fi
SERVER=""
cleanup() {
  [ -z "$SERVER" ] || kill "$SERVER" 2>/dev/null || true
  [ -n "${KEEP:-}" ] || rm -rf "$WORK"
}
trap cleanup EXIT

# The albums' settings: a page with all its parts; no copies for the scaled sources.
printf '[HTMLTitle]\nTitle=Summer 2026\n[Comment]\nText=Photos of the summer\n[Maintainer]\nName=Lorvane\n' \
  >"$WORK/album.ini"
printf '[Make]\nCopy=1\nDisplayX=480\nDisplayY=480\n' >"$WORK/small.ini"

mapfile -t PHOTOS < <(find "$CORPUS" -maxdepth 1 -type f \( -iname '*.jpg' -o -iname '*.jpeg' \) -printf '%f\n' | sort)
[ ${#PHOTOS[@]} -gt 0 ] || { echo "no JPEGs in $CORPUS" >&2; exit 1; }

# 27 photos: the corpus, then the first ones again under other names.
mkdir -p "$WORK/src27"
for ((i = 0; i < 27; ++i)); do
  name=${PHOTOS[i % ${#PHOTOS[@]}]}
  if ((i >= ${#PHOTOS[@]})); then target="${name%.*}-$((i / ${#PHOTOS[@]} + 1)).jpg"; else target=$name; fi
  ln -f "$CORPUS/$name" "$WORK/src27/$target" 2>/dev/null || cp "$CORPUS/$name" "$WORK/src27/$target"
done

# 2,000 photos: the corpus scaled into 480 x 480 (the gallery's display images), repeated.
run_make() {
  "$MAKE" "$@" >"$WORK/make.log" 2>&1 || { cat "$WORK/make.log" >&2; echo "lorvane-make failed" >&2; exit 1; }
}
run_make --settings "$WORK/small.ini" --style gallery --output "$WORK/small" --overwrite --jobs 2 "$CORPUS"
mapfile -t SMALL < <(find "$WORK/small/thumbnail/display" -maxdepth 1 -type f -printf '%f\n' | sort)
mkdir -p "$WORK/src2000"
for ((i = 0; i < 2000; ++i)); do
  ln -f "$WORK/small/thumbnail/display/${SMALL[i % ${#SMALL[@]}]}" "$(printf '%s/src2000/photo%04d.jpg' "$WORK" $((i + 1)))"
done

for n in 27 2000; do
  start=$(date +%s%N)
  run_make --settings "$WORK/album.ini" --style gallery --output "$WORK/album$n" --overwrite --jobs 2 "$WORK/src$n"
  ms=$((($(date +%s%N) - start) / 1000000))
  printf 'made the %s-photo gallery in %d.%03d s\n' "$n" $((ms / 1000)) $((ms % 1000))
done

# A free port on the loopback interface.
PORT=$("$PYTHON" -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

# python3 -m http.server, or with GZIP=1 the same server compressing text files for clients
# that accept it.
serve() {
  if [ "${GZIP:-0}" = 1 ]; then
    "$PYTHON" - "$1" "$PORT" <<'EOF' >/dev/null 2>&1 &
import functools, gzip, http.server, io, os, sys
class Handler(http.server.SimpleHTTPRequestHandler):
    def send_head(self):
        path = self.translate_path(self.path)
        text = os.path.splitext(path)[1].lower() in (".htm", ".html", ".css", ".js", ".svg")
        if not text or "gzip" not in self.headers.get("Accept-Encoding", "") or not os.path.isfile(path):
            return super().send_head()
        with open(path, "rb") as f:
            body = gzip.compress(f.read(), 6)
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        return io.BytesIO(body)
http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[2])),
                                functools.partial(Handler, directory=sys.argv[1])).serve_forever()
EOF
  else
    "$PYTHON" -m http.server --bind 127.0.0.1 --directory "$1" "$PORT" >/dev/null 2>&1 &
  fi
  SERVER=$!
  for _ in $(seq 50); do
    "$PYTHON" -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$PORT/')" 2>/dev/null && return
    sleep 0.1
  done
  echo "the server on port $PORT did not answer" >&2
  exit 1
}

mkdir -p "$WORK/reports"
rm -f "$WORK/reports/"*.json
LOAD_BEFORE=$(cut -d' ' -f1 /proc/loadavg)
for n in 27 2000; do
  serve "$WORK/album$n"
  # Rounds turn between the form factors, so a burst of load elsewhere falls on both.
  for ((r = 1; r <= ROUNDS; ++r)); do
    for form in mobile desktop; do
      preset=()
      [ "$form" = desktop ] && preset=(--preset=desktop)
      "$LIGHTHOUSE" "http://127.0.0.1:$PORT/thumbnail.htm" "${preset[@]}" \
        --only-categories=performance,accessibility --output=json \
        --output-path="$WORK/reports/$n-$form-$r.json" --quiet --disable-full-page-screenshot \
        --chrome-flags="--headless=new --no-sandbox --disable-gpu" ||
        echo "lighthouse failed on the $n-photo album ($form, round $r)" >&2
    done
  done
  # The viewer is hidden until a photo is opened, and hidden parts are not audited: the
  # small album is audited once more with its first photo open, accessibility alone.
  if [ "$n" = 27 ]; then
    first=$("$PYTHON" -c 'import html, re, sys, urllib.parse
page = open(sys.argv[1], encoding="utf-8").read()
m = re.search(r"<img [^>]*alt=(?:\"([^\"]*)\"|([^\s>\"]+))", page)
print(urllib.parse.quote(html.unescape(m.group(1) if m.group(1) is not None else m.group(2)), safe=""))' \
      "$WORK/album27/thumbnail.htm")
    for form in mobile desktop; do
      preset=()
      [ "$form" = desktop ] && preset=(--preset=desktop)
      "$LIGHTHOUSE" "http://127.0.0.1:$PORT/thumbnail.htm#$first" "${preset[@]}" \
        --only-categories=accessibility --output=json --output-path="$WORK/reports/viewer-$form.json" \
        --quiet --disable-full-page-screenshot --chrome-flags="--headless=new --no-sandbox --disable-gpu" ||
        echo "lighthouse failed on the open viewer ($form)" >&2
    done
  fi
  kill "$SERVER"
  wait "$SERVER" 2>/dev/null || true
  SERVER=""
done

"$PYTHON" - "$WORK" "$ROUNDS" "$LOAD_BEFORE / $(cut -d' ' -f1 /proc/loadavg)" <<'EOF'
import glob, json, os, sys

work, rounds, load = sys.argv[1], int(sys.argv[2]), sys.argv[3]

def runs_of(n, form):
    runs = []
    for path in sorted(glob.glob(os.path.join(work, "reports", "%s-%s-*.json" % (n, form)))):
        with open(path) as f:
            runs.append(json.load(f))
    return [r for r in runs if r["categories"]["performance"]["score"] is not None and
            r["categories"]["accessibility"]["score"] is not None]

def median_run(n, form):
    runs = sorted(runs_of(n, form), key=lambda r: r["categories"]["performance"]["score"])
    return runs[(len(runs) - 1) // 2] if runs else None

def spread(n, form, value):
    values = [value(r) for r in runs_of(n, form)]
    return "%d-%d" % (min(values), max(values))

def audit(r, key):
    return r["audits"][key].get("numericValue") or 0

rows, failing, diagnostics, mainthread = [], {}, [], []
for n in ("27", "2000"):
    html = os.path.getsize(os.path.join(work, "album" + n, "thumbnail.htm"))
    for form in ("mobile", "desktop"):
        r = median_run(n, form)
        if r is None:
            rows.append((n, form) + ("-",) * 13)
            continue
        requests = r["audits"]["network-requests"]["details"]["items"]
        images = sum(1 for q in requests if q.get("resourceType") == "Image")
        cats = r["categories"]
        rows.append((n, form, "%d" % round(cats["performance"]["score"] * 100),
                     spread(n, form, lambda r: round(r["categories"]["performance"]["score"] * 100)),
                     "%d" % round(cats["accessibility"]["score"] * 100),
                     "%d" % audit(r, "total-blocking-time"),
                     spread(n, form, lambda r: audit(r, "total-blocking-time")),
                     "%.1f" % (audit(r, "first-contentful-paint") / 1000),
                     "%.1f" % (audit(r, "largest-contentful-paint") / 1000),
                     "%.3f" % audit(r, "cumulative-layout-shift"),
                     "%.0f" % (html / 1024), "%d" % audit(r, "dom-size"),
                     "%.0f" % (audit(r, "total-byte-weight") / 1024),
                     "%d" % len(requests), "%d" % images))
        for ref in cats["accessibility"]["auditRefs"]:
            a = r["audits"][ref["id"]]
            if a.get("score") is not None and a["score"] < 1:
                failing.setdefault(ref["id"], [a["title"], [], a])[1].append("%s %s" % (n, form))
        weak = []
        for ref in cats["performance"]["auditRefs"]:
            a = r["audits"][ref["id"]]
            if ref.get("group") == "metrics" or a.get("score") is None or a["score"] >= 0.9:
                continue
            weak.append("%s (%s)" % (ref["id"], a.get("displayValue", "score %.2f" % a["score"])))
        diagnostics.append("%s %s: %s" % (n, form, "; ".join(weak) or "none"))
        groups = r["audits"]["mainthread-work-breakdown"]["details"]["items"]
        tasks = r["audits"]["long-tasks"]["details"]["items"]
        mainthread.append("%s %s: %s; long tasks %s" % (
            n, form, ", ".join("%s %d" % (g["groupLabel"].lower(), g["duration"]) for g in groups[:4]),
            ", ".join("%d" % t["duration"] for t in tasks[:5]) or "none"))

head = ("photos", "form", "perf", "range", "a11y", "TBT ms", "range", "FCP s", "LCP s", "CLS", "HTML KB", "DOM",
        "KB load", "requests", "images")
widths = [max(len(head[i]), *(len(row[i]) for row in rows)) for i in range(len(head))]
fmt = "  ".join("%%-%ds" % widths[0] if i == 0 else "%%-%ds" % widths[1] if i == 1 else "%%%ds" % w
                for i, w in enumerate(widths))
every = [r for n in ("27", "2000") for form in ("mobile", "desktop") for r in runs_of(n, form)]
index = [r["environment"]["benchmarkIndex"] for r in every]
print("\nLighthouse %s, %d round(s) a line (the median performance run); Lighthouse's benchmark"
      " index of this machine %s; load average before and after %s"
      % (every[0]["lighthouseVersion"] if every else "?", rounds,
         "%d-%d" % (min(index), max(index)) if index else "?", load))
print(fmt % head)
for row in rows:
    print(fmt % row)
print("range: the lowest and highest of the rounds; KB load, requests, images: transferred before the first")
print("scroll (total-byte-weight, network-requests); DOM: elements (dom-size)")

for form in ("mobile", "desktop"):
    path = os.path.join(work, "reports", "viewer-%s.json" % form)
    if not os.path.exists(path):
        continue
    with open(path) as f:
        r = json.load(f)
    score = r["categories"]["accessibility"]["score"]
    print("27 photos, the viewer open (%s): accessibility %s" % (form, "-" if score is None else round(score * 100)))
    for ref in r["categories"]["accessibility"]["auditRefs"]:
        a = r["audits"][ref["id"]]
        if a.get("score") is not None and a["score"] < 1:
            failing.setdefault(ref["id"], [a["title"], [], a])[1].append("viewer " + form)

print("\nfailing accessibility audits:" if failing else "\nno failing accessibility audits")
for key, (title, where, a) in failing.items():
    print("  %s: %s [%s]" % (key, title, ", ".join(where)))
    items = (a.get("details") or {}).get("items") or []
    for item in items[:3]:
        node = item.get("node") or {}
        print("      %s" % (node.get("snippet") or node.get("selector") or item)[:160])
    if len(items) > 3:
        print("      ... %d elements in all" % len(items))

print("\nmain thread, ms (mainthread-work-breakdown; the longest tasks, long-tasks):")
for line in mainthread:
    print("  " + line)

print("\nperformance audits scoring below 0.9 (metrics left out):")
for line in diagnostics:
    print("  " + line)
EOF
