#!/usr/bin/python3
"""The gallery run of this build against today's program and against the table run.

gallery_run_bench.py photos [PHONE_DIR [ALBUM_DIR]]
    Makes the photo sets (once; files already there are kept), with ImageMagick's convert
    (/usr/bin/convert, a bench-only tool):
    - PHONE_DIR (default /tmp/lorvane-phone-12mp): 60 phone-like 12-megapixel photos,
      4032 x 3024 baseline JPEGs at quality 92 with 2x2 chroma subsampling, fractal plasma
      with sensor-like noise (12 made so, the others mirrored, shifted and turned in hue from
      them), each with an EXIF block as a phone writes it (camera, lens, exposure, date
      taken; every fourth one held upright, orientation 6).
    - ALBUM_DIR (default /tmp/lorvane-album-2000): 2,000 small photos, 640 x 480, copies of
      40 different pictures made the same way.
gallery_run_bench.py run LORVANE_MAKE BASE_LORVANE_MAKE [ROUNDS] [CORPUS]
    Whole lorvane-make processes (copies of the originals on, as by default), alternating
    rounds, the median of each, wall time and CPU time (user and system, which a machine
    shared with other work changes less); prints:
    1. --style gallery of this build against today's (BASE_LORVANE_MAKE) on the corpus
       (default /tmp/lorvane-corpus, see fetch-corpus.sh) and on the phone-like set, at
       --jobs 1 and 2: new / today's;
    2. --style gallery against --style table of this build on the 2,000-photo album and on
       the phone-like set, at --jobs 1 and 2: gallery / table.
"""
import os
import resource
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time

CONVERT = "/usr/bin/convert"
PHONE_COUNT = 60
PHONE_PICTURES = 12
ALBUM_COUNT = 2000
ALBUM_PICTURES = 40


def ifd(entries, offset):
    """A TIFF image file directory (little-endian) that starts at offset within the TIFF data:
    its bytes and the bytes of the values too long for their entry, which follow it."""
    entries = sorted(entries)
    head = struct.pack("<H", len(entries))
    data_at = offset + 2 + 12 * len(entries) + 4
    data = b""
    for tag, kind, value in entries:
        if kind == 2:  # ASCII, zero-terminated
            raw, count = value.encode() + b"\0", len(value) + 1
        elif kind == 3:  # SHORT
            raw, count = struct.pack("<H", value), 1
        elif kind == 4:  # LONG
            raw, count = struct.pack("<I", value), 1
        else:  # RATIONAL
            raw, count = struct.pack("<II", *value), 1
        if len(raw) <= 4:
            head += struct.pack("<HHI", tag, kind, count) + raw.ljust(4, b"\0")
        else:
            head += struct.pack("<HHII", tag, kind, count, data_at + len(data))
            data += raw + (b"\0" if len(raw) % 2 else b"")
    return head + struct.pack("<I", 0) + data


def exif_block(index, orientation):
    """An APP1 EXIF segment as a phone writes one."""
    date = "2024:%02d:%02d %02d:%02d:%02d" % (1 + index % 12, 1 + index % 28, 8 + index % 12, index % 60, index % 60)
    # IFD0 at offset 8; the EXIF IFD after it (its offset known once IFD0 is laid out).
    ifd0 = [(0x010F, 2, "Lorvane Phone"), (0x0110, 2, "Bench 12"), (0x0112, 3, orientation),
            (0x0132, 2, date), (0x8769, 4, 0)]
    exif_at = 8 + len(ifd(ifd0, 8))
    ifd0[-1] = (0x8769, 4, exif_at)
    exif = [(0x829A, 5, (1, 60 + index)), (0x829D, 5, (18, 10)), (0x8827, 3, 50 + 10 * (index % 20)),
            (0x9003, 2, date), (0x920A, 5, (26, 10)), (0xA434, 2, "Back camera 4.25mm f/1.8")]
    tiff = b"II*\0" + struct.pack("<I", 8) + ifd(ifd0, 8) + ifd(exif, exif_at)
    payload = b"Exif\0\0" + tiff
    return b"\xff\xe1" + struct.pack(">H", len(payload) + 2) + payload


def write_with_exif(path, work, index, orientation):
    with open(work, "rb") as f:
        jpeg = f.read()
    os.remove(work)
    with open(path, "wb") as f:
        f.write(jpeg[:2] + exif_block(index, orientation) + jpeg[2:])


def make_picture(path, width, height, seed, index, orientation):
    """A photo-like JPEG: fractal plasma, toned down, with fine noise, and an EXIF block."""
    work = path + ".part"
    subprocess.run([CONVERT, "-seed", str(seed), "-size", "%dx%d" % (width, height), "plasma:fractal",
                    "-modulate", "100,60", "-blur", "0x1.5", "-attenuate", "0.4", "+noise", "Gaussian",
                    "-strip", "-sampling-factor", "2x2", "-quality", "92", "jpg:" + work], check=True)
    write_with_exif(path, work, index, orientation)


def vary_picture(path, base, index, orientation):
    """Another photo from one made by make_picture: mirrored, shifted off the 8-pixel blocks and
    turned in hue (a plasma takes seconds a megapixel), with its own EXIF block."""
    work = path + ".part"
    flip = ["-flop"] if index % 2 else []
    subprocess.run([CONVERT, base] + flip + ["-roll", "+%d+%d" % (37 * index % 1000, 23 * index % 700),
                                             "-modulate", "100,100,%d" % (60 + 17 * index % 80), "-strip",
                                             "-sampling-factor", "2x2", "-quality", "92", "jpg:" + work],
                   check=True)
    write_with_exif(path, work, index, orientation)


def make_photos(phone, album):
    os.makedirs(phone, exist_ok=True)
    for i in range(PHONE_COUNT):
        path = os.path.join(phone, "IMG_%04d.jpg" % (i + 1))
        if os.path.exists(path):
            continue
        if i < PHONE_PICTURES:
            make_picture(path, 4032, 3024, 1000 + i, i, 6 if i % 4 == 3 else 1)
        else:
            vary_picture(path, os.path.join(phone, "IMG_%04d.jpg" % (i % PHONE_PICTURES + 1)), i,
                         6 if i % 4 == 3 else 1)
    print("%d phone-like photos in %s" % (PHONE_COUNT, phone))
    os.makedirs(album, exist_ok=True)
    pictures = []
    for i in range(ALBUM_PICTURES):
        path = os.path.join(album, "photo%04d.jpg" % (i + 1))
        if not os.path.exists(path):
            make_picture(path, 640, 480, 5000 + i, i, 1)
        pictures.append(path)
    for i in range(ALBUM_PICTURES, ALBUM_COUNT):
        path = os.path.join(album, "photo%04d.jpg" % (i + 1))
        if not os.path.exists(path):
            shutil.copyfile(pictures[i % ALBUM_PICTURES], path)
    print("%d small photos in %s" % (ALBUM_COUNT, album))


def children_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def timed_run(make, style, jobs, folder, out, settings):
    """Wall and CPU seconds (user and system) of one whole run."""
    shutil.rmtree(out, ignore_errors=True)
    cpu = children_cpu()
    start = time.monotonic()
    command = [make, "--settings", settings, "--output", out, "--style", style, "--overwrite", "--jobs", jobs, folder]
    done = subprocess.run(command, check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    took = time.monotonic() - start, children_cpu() - cpu
    if done.returncode != 0:
        sys.exit("%s failed on %s (exit %d)" % (make, folder, done.returncode))
    return took


def compare(label, runs, rounds, work, settings):
    """runs: two (name, make, style) to time on the same folders, alternating; prints second / first."""
    for folder, set_name in label:
        for jobs in ("1", "2"):
            times = {name: [] for name, _, _ in runs}
            for round_ in range(rounds):
                order = runs if round_ % 2 == 0 else runs[::-1]
                for name, make, style in order:
                    times[name].append(timed_run(make, style, jobs, folder, os.path.join(work, "out"), settings))
            (first, _, _), (second, _, _) = runs
            wall = [statistics.median(t[0] for t in times[name]) for name in (first, second)]
            cpu = [statistics.median(t[1] for t in times[name]) for name in (first, second)]
            print("%-24s --jobs %s: %s %.3f s (CPU %.3f), %s %.3f s (CPU %.3f), %s / %s = %.2f (CPU %.2f)"
                  % (set_name, jobs, first, wall[0], cpu[0], second, wall[1], cpu[1], second, first,
                     wall[1] / wall[0], cpu[1] / cpu[0]), flush=True)


def main():
    if len(sys.argv) >= 2 and sys.argv[1] == "photos":
        make_photos(sys.argv[2] if len(sys.argv) > 2 else "/tmp/lorvane-phone-12mp",
                    sys.argv[3] if len(sys.argv) > 3 else "/tmp/lorvane-album-2000")
        return
    if len(sys.argv) < 4 or sys.argv[1] != "run":
        sys.exit(__doc__)
    make, base = sys.argv[2], sys.argv[3]
    rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 3
    corpus = sys.argv[5] if len(sys.argv) > 5 else os.environ.get("LORVANE_CORPUS", "/tmp/lorvane-corpus")
    phone, album = "/tmp/lorvane-phone-12mp", "/tmp/lorvane-album-2000"
    for folder in (corpus, phone, album):
        if not os.path.isdir(folder):
            sys.exit("no photos at %s: see fetch-corpus.sh and 'gallery_run_bench.py photos'" % folder)
    with open("/proc/loadavg") as f:
        print("load before: %s" % " ".join(f.read().split()[:3]))
    print("median of %d alternating rounds, whole processes" % rounds)
    work = tempfile.mkdtemp(prefix="lorvane-gallery-run-bench-")
    try:
        settings = os.path.join(work, "empty.ini")
        open(settings, "w").close()
        compare([(corpus, "gallery, corpus"), (phone, "gallery, 60 phone 12 MP")],
                [("today", base, "gallery"), ("new", make, "gallery")], rounds, work, settings)
        compare([(album, "2,000 photos 640 x 480"), (phone, "60 phone 12 MP")],
                [("table", make, "table"), ("gallery", make, "gallery")], rounds, work, settings)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    with open("/proc/loadavg") as f:
        print("load after: %s" % " ".join(f.read().split()[:3]))


if __name__ == "__main__":
    main()
