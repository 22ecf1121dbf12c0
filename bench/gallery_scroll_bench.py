#!/usr/bin/python3
"""The gallery page on a phone and a desktop: bytes fetched while scrolling, double fetches,
layout shift while the page streams in, the page's own size.

gallery_scroll_bench.py GALLERY_ALBUM_MAKER [TODAY_GALLERY_ALBUM_MAKER]
Each program (the tests' gallery_album_maker, of this tree and optionally of an earlier one for
comparison) makes an album of 300 small photos (COUNT mode) and one of 2,000; the new one also
300 photos of the common shapes (16:10, 4:3, 3:4, panoramas). Each album is served on
127.0.0.1, its page sent in 2 KB pieces 20 ms apart, and opened in chromium-headless-shell:
- scroll: at 390 x 844, 3 device pixels a CSS pixel (and 1280 x 900 at 1), a screen at a time
  to the end; the bytes of every file fetched, the requests the browser made, and the
  photos fetched twice (an address twice, or a thumbnail in both its sizes);
- jump: to the end at once and back three times, then the scroll, 390 x 844 at 3;
- layout shift: the page's cumulative layout shift while it streams in, over the slow server
  and again under DevTools' network throttling of slow 4G (150 ms, 1.6 Mbit/s);
- the 2,000-photo page's bytes.
Prints one line a measure and album; with two programs new / today.

Lighthouse and the Nu HTML checker are not Debian packages: see bench/lighthouse_bench.sh and
bench/README.md for running them by hand.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "gallery"))
import gallery_browser_test as browser_test  # noqa: E402  (exits 77 without Chromium)

SLOW_4G = {"offline": False, "latency": 150, "downloadThroughput": 1.6e6 / 8, "uploadThroughput": 750e3 / 8}
SCREENS = ((390, 844, 3), (1280, 900, 1))


def fetched_bytes(album, requests):
    total = 0
    for path in requests:
        file = os.path.join(album, path.lstrip("/"))
        if os.path.isfile(file):
            total += os.path.getsize(file)
    return total


def open_fresh(b, server, page, width, height, density, throttled=False):
    b.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=density,
           mobile=width < 800)
    b.open("about:blank")
    b.call("Network.clearBrowserCache")
    b.call("Network.emulateNetworkConditions", **(SLOW_4G if throttled else
                                                  {"offline": False, "latency": 0, "downloadThroughput": -1,
                                                   "uploadThroughput": -1}))
    b.open(page)
    return b.eval(browser_test.LAYOUT_SHIFT)


def measure(b, album, label):
    server = browser_test.AlbumServer(album)
    page = server.url + "thumbnail.htm"
    results = {}
    try:
        b.call("Network.enable")
        for width, height, density in SCREENS:
            key = "%dx%d@%d" % (width, height, density)
            shift = open_fresh(b, server, page, width, height, density)
            browser_test.scroll_through(b, 1, 0.15)
            requests = browser_test.requests_made(b)
            results["scroll " + key] = (fetched_bytes(album, requests), len(requests),
                                        len(browser_test.fetched_twice(requests)))
            results["shift " + key] = shift
            results["shift slow 4G " + key] = open_fresh(b, server, page, width, height, density, throttled=True)
        open_fresh(b, server, page, 390, 844, 3)
        for _ in range(3):
            b.eval("window.scrollTo(0, document.documentElement.scrollHeight)")
            time.sleep(0.3)
            b.eval("window.scrollTo(0, document.documentElement.scrollHeight / 2)")
            time.sleep(0.3)
        browser_test.scroll_through(b, 3, 0.02)
        requests = browser_test.requests_made(b)
        results["jump 390x844@3"] = (fetched_bytes(album, requests), len(requests),
                                     len(browser_test.fetched_twice(requests)))
    finally:
        b.call("Network.emulateNetworkConditions", offline=False, latency=0, downloadThroughput=-1,
               uploadThroughput=-1)
        b.call("Network.disable")
        server.close()
    for name, value in results.items():
        if isinstance(value, tuple):
            print("%-10s %-22s %8.0f KB fetched, %4d requests, %3d photos fetched twice"
                  % (label, name, value[0] / 1024, value[1], value[2]))
        else:
            print("%-10s %-22s layout shift %.4f" % (label, name, value))
    return results


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        sys.exit(2)
    makers = [("new", sys.argv[1])] + ([("today", sys.argv[2])] if len(sys.argv) > 2 else [])
    work = tempfile.mkdtemp(prefix="lorvane-scroll-bench-")
    b = browser_test.Browser(os.path.join(work, "profile"))
    figures = {}
    try:
        for label, maker in makers:
            small = os.path.join(work, label + "-300")
            subprocess.run([maker, small, "300", "gallery"], check=True, stdout=subprocess.DEVNULL)
            figures[label] = measure(b, os.path.join(small, "album"), label + " 300")
            large = os.path.join(work, label + "-2000")
            subprocess.run([maker, large, "2000", "gallery"], check=True, stdout=subprocess.DEVNULL)
            size = os.path.getsize(os.path.join(large, "album", "thumbnail.htm"))
            print("%-10s %-22s %8.1f KB" % (label + " 2000", "page", size / 1024))
            figures[label]["page 2000"] = size
            measure(b, os.path.join(large, "album"), label + " 2000")
        shapes = os.path.join(work, "new-shapes")
        if subprocess.call([makers[0][1], shapes, "shapes", "300"], stdout=subprocess.DEVNULL) == 0:
            measure(b, os.path.join(shapes, "album"), "new shapes")
        if len(makers) == 2:
            new, today = figures["new"], figures["today"]
            for name in new:
                if name.startswith("scroll") or name.startswith("jump"):
                    print("new / today %-22s bytes %.2f" % (name, new[name][0] / max(today[name][0], 1)))
            print("new / today %-22s bytes %.2f" % ("page 2000", new["page 2000"] / today["page 2000"]))
    finally:
        b.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
