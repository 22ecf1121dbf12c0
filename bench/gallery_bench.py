#!/usr/bin/python3
"""The gallery page against the table page, as ratios measured in one run.

gallery_bench.py LORVANE_MAKE GALLERY_ALBUM_MAKER [CORPUS]
1. Cost: lorvane-make --style gallery against --style table on the corpus (default
   /tmp/lorvane-corpus, see fetch-corpus.sh), whole processes, --jobs 1 and --jobs 2, by
   default and with --exact (both styles decode at full size), alternating rounds, the
   median of each; prints gallery / table.
2. Load: a 2,000-photo album of each style (made by GALLERY_ALBUM_MAKER), opened in headless
   Chromium; the time until the load event, alternating rounds, the median of each; prints
   gallery / table.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "gallery"))
import gallery_browser_test as browser_test  # noqa: E402  (exits 77 without Chromium)

ROUNDS = 3


def make_cost(make, corpus, work):
    settings = os.path.join(work, "empty.ini")
    open(settings, "w").close()
    for jobs, mode in (("1", []), ("2", []), ("1", ["--exact"]), ("2", ["--exact"])):
        times = {"table": [], "gallery": []}
        for round_ in range(ROUNDS):
            order = ("table", "gallery") if round_ % 2 == 0 else ("gallery", "table")
            for style in order:
                out = os.path.join(work, "out-" + style)
                shutil.rmtree(out, ignore_errors=True)
                start = time.monotonic()
                subprocess.run([make] + mode + ["--settings", settings, "--output", out, "--style", style,
                                "--overwrite", "--jobs", jobs, corpus], check=False, stdout=subprocess.DEVNULL)
                times[style].append(time.monotonic() - start)
        table, gallery = statistics.median(times["table"]), statistics.median(times["gallery"])
        print("cost %s--jobs %s: table %.3f s, gallery %.3f s, gallery / table = %.2f (median of %d alternating rounds)"
              % (" ".join(mode) + " " if mode else "", jobs, table, gallery, gallery / table, ROUNDS))


def load_time(maker, work):
    pages = {}
    for style in ("table", "gallery"):
        folder = os.path.join(work, "album-" + style)
        subprocess.run([maker, folder, "2000", style], check=True)
        pages[style] = "file://" + urllib.parse.quote(os.path.join(folder, "album", "thumbnail.htm"))
    b = browser_test.Browser(os.path.join(work, "profile"))
    try:
        b.size(1280, 900, False)
        times = {"table": [], "gallery": []}
        for round_ in range(ROUNDS):
            order = ("table", "gallery") if round_ % 2 == 0 else ("gallery", "table")
            for style in order:
                b.open("about:blank")
                b.call("Network.enable")
                b.call("Network.setCacheDisabled", cacheDisabled=True)
                b.open(pages[style])
                times[style].append(b.eval("performance.getEntriesByType('navigation')[0].loadEventStart"))
    finally:
        b.close()
    table, gallery = statistics.median(times["table"]), statistics.median(times["gallery"])
    print("load event of a 2,000-photo page at 1280 x 900: gallery / table = %.2f (median of %d alternating rounds)"
          % (gallery / table, ROUNDS))


def main():
    make, maker = sys.argv[1], sys.argv[2]
    corpus = sys.argv[3] if len(sys.argv) > 3 else os.environ.get("LORVANE_CORPUS", "/tmp/lorvane-corpus")
    work = tempfile.mkdtemp(prefix="lorvane-gallery-bench-")
    try:
        if os.path.isdir(corpus):
            make_cost(make, corpus, work)
        else:
            print("no corpus at %s: cost left out" % corpus)
        load_time(maker, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
