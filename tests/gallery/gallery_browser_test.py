#!/usr/bin/python3
"""The gallery page in headless Chromium, driven through the DevTools protocol.

gallery_browser_test.py GALLERY_ALBUM_MAKER
Makes the test album with the given program, opens it in chromium-headless-shell and checks
the phone layout, the viewer (click, arrow keys, Esc, Back, links to a photo) and the page
without JavaScript; then an album of a video, a still with motion and a GIF (its H.264/AAC
clips made with the ffmpeg command): the clip plays and pauses, the motion plays muted and
returns to the still, the GIF shows itself; and an album of photos named by their own captions
(XMP, IPTC, EXIF, hostile text among them) in alt texts, cells and the viewer. Exits 77
(skipped) when Chromium or python3-websocket is missing.
With LORVANE_SHOTS=<folder> it also saves screenshots of the grid and the viewer there.
"""
import base64
import http.server
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import urllib.request

try:
    import websocket
except ImportError:
    print("python3-websocket is not installed: skipped")
    sys.exit(77)

CHROMIUM = shutil.which("chromium-headless-shell")
if not CHROMIUM:
    print("no chromium-headless-shell on the PATH: skipped")
    sys.exit(77)

SPECIAL = 'a&b <c> "d" #1 100%.jpg'
JAPANESE = "写真 夏.jpg"
failures = []
SHOT_TAG = "en"


def check(condition, what):
    print(("ok    " if condition else "FAIL  ") + what)
    if not condition:
        failures.append(what)


class Browser:
    """One headless Chromium and its first tab."""

    def __init__(self, profile):
        self.process = subprocess.Popen(
            [CHROMIUM, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             "--remote-debugging-port=0", "--user-data-dir=" + profile, "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            # Debian's chromium-headless-shell is a script that runs the browser as its child:
            # a group of their own lets close() end both, not the script alone.
            start_new_session=True)
        port_file = os.path.join(profile, "DevToolsActivePort")
        deadline = time.monotonic() + 60
        while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
            if time.monotonic() > deadline or self.process.poll() is not None:
                raise RuntimeError("Chromium did not start")
            time.sleep(0.05)
        port = open(port_file).read().split()[0]
        targets = json.load(urllib.request.urlopen("http://127.0.0.1:%s/json/list" % port))
        page = next(t for t in targets if t["type"] == "page")
        self.socket = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=60)
        self.next_id = 0
        self.events = []
        self.call("Page.enable")
        self.call("Runtime.enable")

    def call(self, method, **params):
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise RuntimeError("%s: %s" % (method, message["error"]))
                return message.get("result", {})
            if "method" in message:
                self.events.append(message)

    def wait_event(self, method, timeout=30):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            for i, event in enumerate(self.events):
                if event["method"] == method:
                    del self.events[i]
                    return event
            self.socket.settimeout(max(0.1, deadline - time.monotonic()))
            try:
                self.events.append(json.loads(self.socket.recv()))
            except websocket.WebSocketTimeoutException:
                break
        raise RuntimeError("no " + method)

    def open(self, url):
        self.events.clear()
        self.call("Page.navigate", url=url)
        self.wait_event("Page.loadEventFired")

    def eval(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError("script failed: %s" % result["exceptionDetails"])
        return result["result"].get("value")

    def wait_for(self, expression, timeout=20):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.eval(expression):
                return True
            time.sleep(0.05)
        return False

    def size(self, width, height, mobile):
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=3 if mobile else 1, mobile=mobile)

    def centre(self, selector):
        return self.eval("(() => { const r = document.querySelector(%s).getBoundingClientRect();"
                         " return [r.x + r.width / 2, r.y + r.height / 2]; })()" % json.dumps(selector))

    def click(self, selector, box=None):
        box = box or self.centre(selector)
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=box[0], y=box[1], button="left", clickCount=1)

    def key(self, name, code):
        for kind in ("rawKeyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent", type=kind, key=name, code=name,
                      windowsVirtualKeyCode=code, nativeVirtualKeyCode=code)

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as out:
            out.write(base64.b64decode(data))

    def close(self):
        try:
            self.socket.close()
        finally:
            os.killpg(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()


VIEWER_SHOWS = ("(() => { const v = document.getElementById('viewer'), i = document.getElementById('viewer-image');"
                " return !v.hidden && i.complete && i.naturalWidth > 0 &&"
                " decodeURIComponent(i.src).endsWith('/display/' + %s); })()")


# The viewer's image: fitted into the stage (touching two opposite sides) or at its display
# image's own pixels on this screen, and centred.
FITTED = """(() => {
  const i = document.getElementById('viewer-image'), s = i.parentNode;
  const r = i.getBoundingClientRect(), t = s.getBoundingClientRect();
  const own = i.naturalWidth / devicePixelRatio;
  const fills = Math.abs(r.width - t.width) < 1.5 || Math.abs(r.height - t.height) < 1.5;
  const centred = Math.abs((r.left + r.right) / 2 - (t.left + t.right) / 2) < 1.5 &&
                  Math.abs((r.top + r.bottom) / 2 - (t.top + t.bottom) / 2) < 1.5;
  return (fills && r.width <= own + 1.5 || Math.abs(r.width - own) < 1.5) && centred;
})()"""
PHOTOS = 72
INSIDE = "document.getElementById('viewer').contains(document.activeElement)"
IMAGE_WIDTH = "document.getElementById('viewer-image').getBoundingClientRect().width"


def shows(browser, name):
    return browser.wait_for(VIEWER_SHOWS % json.dumps(name))


def main():
    maker = sys.argv[1]
    work = tempfile.mkdtemp(prefix="lorvane-gallery-")
    shots = os.environ.get("LORVANE_SHOTS", "")
    global SHOT_TAG
    SHOT_TAG = os.environ.get("LORVANE_LANG", "en")
    try:
        if subprocess.call([maker, work]) != 0:
            check(False, "the album is made")
            return
        page_path = os.path.join(work, "album", "thumbnail.htm")
        tidy = shutil.which("tidy")
        if tidy:
            # tidy: 0 clean, 1 warnings only, 2 errors.
            result = subprocess.run([tidy, "-q", "-e", "-utf8", page_path], capture_output=True, text=True)
            check(result.returncode < 2, "tidy finds no errors in the page\n" + result.stderr)
        page = "file://" + urllib.parse.quote(page_path)
        browser = Browser(os.path.join(work, "profile"))
        try:
            run_checks(browser, page, shots)
            shapes = os.path.join(work, "shapes")
            if subprocess.call([maker, shapes, "shapes", str(SHAPES)]) != 0:
                check(False, "the album of %d photos of every shape is made" % SHAPES)
            else:
                check_shapes(browser, os.path.join(shapes, "album"))
            for style in ("table", "gallery", "local"):
                mixed = os.path.join(work, "mixed-" + style)
                made = subprocess.call([maker, mixed, "mixed", style])
                if made == 77:
                    print("no HEIF encoder: the mixed album is left out")
                    continue
                check(made == 0, "the %s album of every format is made" % style)
                check_every_picture_shows(browser, "file://" + urllib.parse.quote(
                    os.path.join(mixed, "album", "thumbnail.htm")), style)
            captions = os.path.join(work, "captions")
            check(subprocess.call([maker, captions, "captions", "gallery"]) == 0,
                  "the album of photos with captions of their own is made")
            check_captions(browser, "file://" + urllib.parse.quote(os.path.join(captions, "album", "thumbnail.htm")))
            if not shutil.which("ffmpeg"):
                print("no ffmpeg command: the album of clips is left out")
            else:
                for style in ("gallery", "table"):
                    media = os.path.join(work, "media-" + style)
                    made = subprocess.call([maker, media, "media", style])
                    check(made == 0, "the %s album of a video, a still with motion and a GIF is made" % style)
                    if made != 0:
                        continue
                    media_page = os.path.join(media, "album", "thumbnail.htm")
                    if style == "gallery":
                        if tidy:
                            result = subprocess.run([tidy, "-q", "-e", "-utf8", media_page],
                                                    capture_output=True, text=True)
                            check(result.returncode < 2, "tidy finds no errors in the page of clips\n" + result.stderr)
                        check_media(browser, "file://" + urllib.parse.quote(media_page), shots)
                    else:
                        check_media_table(browser, "file://" + urllib.parse.quote(media_page))
            tree = os.path.join(work, "tree")
            made = subprocess.call([maker, tree, "tree", "gallery"])
            check(made == 0, "the album of a folder tree is made")
            if made == 0:
                check_tree(browser, "file://" + urllib.parse.quote(os.path.join(tree, "album", "thumbnail.htm")))
        finally:
            browser.close()
    finally:
        shutil.rmtree(work, ignore_errors=True)


# Every picture the page refers to (thumbnails, 2x and display images, the linked originals)
# loaded as an image: the names of those that the browser does not show.
NOT_SHOWN = """(async () => {
  const urls = new Set();
  for (const e of document.querySelectorAll('img[src], a[href], [data-original], img[srcset]')) {
    for (const v of [e.getAttribute('src'), e.getAttribute('href'), e.getAttribute('data-original')])
      if (v && !v.startsWith('#')) urls.add(new URL(v, document.baseURI).href);
    for (const item of (e.getAttribute('srcset') || '').split(',').filter(s => s.trim()))
      urls.add(new URL(item.trim().split(' ')[0], document.baseURI).href);
  }
  // The gallery names an original by its folder and the display image's name unless it says.
  const grid = document.querySelector('.grid[data-originals]');
  if (grid)
    for (const a of grid.querySelectorAll('a[href]')) {
      const href = a.getAttribute('href');
      urls.add(new URL(a.getAttribute('data-original') ||
                       grid.getAttribute('data-originals') + href.slice(href.lastIndexOf('/') + 1),
                       document.baseURI).href);
    }
  const failed = [];
  for (const url of urls) {
    const shown = await new Promise(done => {
      const i = new Image();
      i.onload = () => done(i.naturalWidth > 0);
      i.onerror = () => done(false);
      i.src = url;
    });
    if (!shown) failed.push(decodeURIComponent(url.split('/').slice(-2).join('/')));
  }
  return [urls.size, failed];
})()"""


def check_every_picture_shows(b, page, style):
    b.size(1280, 900, False)
    b.open(page)
    count, failed = b.eval(NOT_SHOWN)
    check(count >= 10, "the %s page over every format refers to its pictures (%d)" % (style, count))
    check(not failed, "Chromium shows every picture the %s page refers to: not %s" % (style, failed))
    original = "picture/a.HEIC.jpg"
    if style != "table":
        b.open("about:blank")
        b.open(page + "#a.HEIC")
        linked = b.wait_for("document.getElementById('viewer-original').href.endsWith(%s)"
                            % json.dumps("/album/" + original))
        # The Original opens as a JPEG picture the browser shows.
        shown = b.eval("""new Promise(done => {
          const i = new Image(), a = document.getElementById('viewer-original');
          i.onload = () => done([i.naturalWidth, a.href]);
          i.onerror = () => done([0, a.href]);
          i.src = a.href;
        })""")
        check(shown[0] == 480 and not shown[1].lower().endswith(".heic"),
              "the %s viewer's HEIC Original is a picture the browser shows at full size: %s" % (style, shown))
        if style == "local":
            # The other originals are the sources, where they lie.
            linked = linked and b.eval("document.querySelector('.grid').dataset.originals.startsWith('file:///')")
    else:
        linked = b.eval("!!document.querySelector('[href$=\"%s\"]')" % original)
    check(linked, "the %s page links the HEIC photo as its full-size JPEG" % style)


# The grid's rows: for every row but the last, how far its photos miss the width (pixels),
# how far their heights differ, and how far a photo's shape is from its picture's; the names
# in captions broken inside although they fit; and the layout shift so far.
ROWS = """(() => {
  const grid = document.querySelector('.grid'), width = grid.clientWidth;
  const gap = parseFloat(getComputedStyle(grid).columnGap) || 0;
  const rows = new Map();
  for (const li of grid.children) {
    const r = li.getBoundingClientRect(), top = Math.round(r.top);
    if (!rows.has(top)) rows.set(top, []);
    rows.get(top).push(li);
  }
  const all = [...rows.values()];
  let widthMiss = 0, heightMiss = 0, shapeMiss = 0;
  all.forEach((row, n) => {
    const imgs = row.map(li => li.querySelector('img'));
    const boxes = imgs.map(i => i.getBoundingClientRect());
    const used = boxes.reduce((sum, b) => sum + b.width, 0) + gap * (row.length - 1);
    if (n < all.length - 1) widthMiss = Math.max(widthMiss, Math.abs(width - used));
    const heights = boxes.map(b => b.height);
    heightMiss = Math.max(heightMiss, Math.max(...heights) - Math.min(...heights));
    imgs.forEach((img, k) => {
      const want = parseFloat(img.parentNode.style.getPropertyValue('--r'));
      shapeMiss = Math.max(shapeMiss, Math.abs(boxes[k].width / boxes[k].height - want) / want);
    });
  });
  const broken = [];
  const probe = document.createElement('span');
  probe.style.cssText = 'position:absolute;visibility:hidden;white-space:nowrap';
  for (const p of document.querySelectorAll('.grid > a')) {
    const text = p.lastChild;
    if (!text || text.nodeType !== 3) continue;
    const name = text.nodeValue.split('\\n')[0];
    probe.textContent = name;
    p.appendChild(probe);
    const fits = probe.getBoundingClientRect().width <= p.getBoundingClientRect().width;
    probe.remove();
    const words = name.split(' ').filter(w => w);
    const range = document.createRange();
    range.setStart(text, 0);
    range.setEnd(text, name.length);
    const lines = new Set([...range.getClientRects()].map(r => Math.round(r.top))).size;
    if (fits && lines > 1) broken.push(name);
    else if (lines > words.length) broken.push(name);
  }
  return {rows: all.length, widthMiss, heightMiss, shapeMiss, broken};
})()"""

LAYOUT_SHIFT = """new Promise(done => {
  let total = 0;
  new PerformanceObserver(list => { for (const e of list.getEntries()) total += e.value; })
      .observe({type: 'layout-shift', buffered: true});
  setTimeout(() => done(total), 300);
})"""


def swipe(b, x0, x1, y):
    b.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x0, "y": y}])
    for k in range(1, 6):
        b.call("Input.dispatchTouchEvent", type="touchMove", touchPoints=[{"x": x0 + (x1 - x0) * k / 5, "y": y}])
    b.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])


# The photos of the album of captions (gallery_album_maker OUT captions) and the text that names
# each: its own caption, from its XMP, IPTC or EXIF block, or its file name.
CAPTIONS = [
    ("xmp.jpg", "Sunset at Kamakura"),
    ("iptc.jpg", "Caf\u00e9 au lait"),
    ("iptc-utf8.jpg", "\u590f\u306e\u6d77"),
    ("both.jpg", "Waves"),
    ("exif.jpg", "Temple gate"),
    ("hostile.jpg", "<img src=x onerror=\"document.title='owned'\"></p> \"q\" 'a'"),
    ("plain.jpg", "plain.jpg"),
]


def check_captions(b, page):
    """A photo's own caption is its alt text, its caption's first line and the viewer's caption,
    as text whatever it holds; the address still names the photo by its file."""
    b.size(1280, 900, False)
    b.open("about:blank")
    b.open(page)
    cells = b.eval("Array.from(document.querySelectorAll('.grid > a'), a => [a.querySelector('img').alt,"
                   " a.textContent.split('\\n')[0]])")
    check(cells == [[text, text] for _, text in CAPTIONS],
          "each photo's alt text and caption line are its own caption or its name: %r" % cells)
    check(b.eval("document.querySelectorAll('.grid img').length === %d && document.scripts.length === 1 &&"
                 " document.title === 'Captions'" % len(CAPTIONS)),
          "markup in a caption stays text: no element made of it, no script run")
    for index, (name, text) in enumerate(CAPTIONS):
        b.click(".grid > a:nth-child(%d)" % (index + 1))
        shown = shows(b, name)
        caption = b.eval("document.getElementById('viewer-caption').textContent")
        check(shown and caption.startswith(text + " \u00b7 "), "the viewer names %s by %r: %r" % (name, text, caption))
        check(b.eval("decodeURIComponent(location.hash)") == "#" + name, "the address names %s by its file" % name)
        check(b.eval("document.getElementById('viewer-image').alt") == text, "the viewer's image of %s is named" % name)
        b.key("Escape", 27)
        b.wait_for("document.getElementById('viewer').hidden")
    b.open("about:blank")
    b.open(page + "#hostile.jpg")
    check(shows(b, "hostile.jpg"), "page#hostile.jpg opens the photo with a hostile caption")
    check(b.eval("document.title") == "Captions", "its caption runs nothing in the viewer either")
    b.key("Escape", 27)


def check_viewer(b, page):
    """What a person does in the viewer: keys, focus, zoom and pan, swipe, slideshow, margin click."""
    b.size(1280, 900, False)
    b.open("about:blank")
    b.open(page)
    # The date as a camera writes it, shown in the page's language.
    b.eval("(() => { const p = document.querySelector('.grid > a:nth-child(4)').lastChild, lines = p.nodeValue.split('\\n');"
           " lines.splice(2, 0, '2015-04-29 14:33'); p.nodeValue = lines.join('\\n'); })()")
    b.click(".grid > a:nth-child(4)")
    check(shows(b, SPECIAL), "the fourth photo opens")
    caption = b.eval("document.getElementById('viewer-caption').textContent")
    check("2015" in caption and "29" in caption and "2015:04:29" not in caption,
          "the date taken reads as a date: %r" % caption)
    check(b.eval(INSIDE + " && document.activeElement.tagName !== 'BUTTON'"),
          "focus starts inside the viewer, not on a button")
    b.key(" ", 32)
    check(shows(b, JAPANESE), "Space shows the next photo")
    b.key("PageDown", 34)
    check(shows(b, "photo06.jpg"), "PageDown shows the next photo")
    check(b.eval("document.getElementById('viewer-counter').textContent") == "6 / %d" % PHOTOS,
          "the counter follows the photo shown")
    b.key("End", 35)
    check(shows(b, "photo%02d.jpg" % PHOTOS), "End shows the last photo")
    check(b.eval("document.getElementById('viewer-next').disabled"), "at the last photo Next is off")
    b.key("Home", 36)
    check(shows(b, "photo01.jpg"), "Home shows the first photo")
    inside = True
    for _ in range(12):
        b.key("Tab", 9)
        inside = inside and b.eval(INSIDE)
    check(inside, "Tab keeps the focus inside the viewer")
    check(b.eval("document.querySelector('main').inert"), "the page behind the viewer is inert")
    b.key("Escape", 27)
    check(b.wait_for("document.getElementById('viewer').hidden"), "Esc closes the viewer")

    # Zoom: a double click enlarges the photo up to its own pixels; a drag pans it. A small
    # window, so the 900 x 600 display image is shown smaller than its pixels.
    b.call("Emulation.setDeviceMetricsOverride", width=500, height=400, deviceScaleFactor=1, mobile=False)
    b.click(".grid > a:nth-child(2)")
    check(shows(b, "photo02.jpg"), "the second photo opens again")
    check(b.eval(FITTED), "in a small window the photo is fitted into the stage")
    before = b.eval(IMAGE_WIDTH)
    x, y = b.centre("#viewer-image")
    for count in (1, 2):
        for kind in ("mousePressed", "mouseReleased"):
            b.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=count)
    after = b.eval(IMAGE_WIDTH)
    own = b.eval("document.getElementById('viewer-image').naturalWidth / devicePixelRatio")
    check(after > before * 1.2, "a double click zooms the photo in (%.0f to %.0f)" % (before, after))
    check(abs(after - own) <= 1.5, "zoomed to the photo's own pixels, no further (%.0f of %.0f)" % (after, own))
    left = b.eval("document.getElementById('viewer-image').getBoundingClientRect().left")
    b.call("Input.dispatchMouseEvent", type="mousePressed", x=250, y=150, button="left", clickCount=1)
    for k in range(1, 6):
        b.call("Input.dispatchMouseEvent", type="mouseMoved", x=250 + 20 * k, y=150, button="left", buttons=1)
    b.call("Input.dispatchMouseEvent", type="mouseReleased", x=350, y=150, button="left", clickCount=1)
    moved = b.eval("document.getElementById('viewer-image').getBoundingClientRect().left") - left
    check(moved > 10, "dragging pans the zoomed photo (%.0f pixels)" % moved)
    check(b.eval("!document.getElementById('viewer').hidden"), "a drag does not close the viewer")
    b.key("Escape", 27)
    b.wait_for("document.getElementById('viewer').hidden")

    # A phone: swipe to the next photo; a tap on the margin closes.
    b.size(390, 844, True)
    b.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=2)
    b.open("about:blank")
    b.open(page + "#photo02.jpg")
    check(shows(b, "photo02.jpg"), "page#photo02.jpg opens the viewer")
    swipe(b, 300, 80, 300)
    check(shows(b, "photo03.jpg"), "a swipe to the left shows the next photo")
    b.call("Emulation.setTouchEmulationEnabled", enabled=False)
    b.key("p", 80)
    check(b.eval("document.getElementById('viewer-play').getAttribute('aria-pressed')") == "true",
          "P starts the slideshow")
    check(b.wait_for("document.getElementById('viewer-counter').textContent === '4 / %d'" % PHOTOS, timeout=15),
          "the slideshow goes on to the next photo")
    b.key("ArrowLeft", 37)
    check(b.eval("document.getElementById('viewer-play').getAttribute('aria-pressed')") == "false",
          "a key ends the slideshow")
    margin = b.eval("(() => { const s = document.querySelector('.viewer .stage').getBoundingClientRect(),"
                    " i = document.getElementById('viewer-image').getBoundingClientRect();"
                    " return [s.left + s.width / 2, (s.top + i.top) / 2]; })()")
    b.click(None, margin)
    check(b.wait_for("document.getElementById('viewer').hidden"), "a click on the margin closes the viewer")

    # A display image gone: the viewer says so instead of showing a broken image.
    album = os.path.dirname(urllib.parse.unquote(page[len("file://"):]))
    os.remove(os.path.join(album, "thumbnail", "display", "photo07.jpg"))
    b.open("about:blank")
    b.open(page + "#photo07.jpg")
    check(b.wait_for("!document.getElementById('viewer-message').hidden &&"
                     " document.getElementById('viewer-image').hidden &&"
                     " document.getElementById('viewer-counter').textContent === '7 / %d'" % PHOTOS),
          "a missing display image shows the message")
    b.key("ArrowRight", 39)
    check(shows(b, "photo08.jpg") and b.eval("document.getElementById('viewer-message').hidden"),
          "the next photo shows again")
    b.key("Escape", 27)


# The viewer's stand-in: the photo's thumbnail (the grid's own image) shown in the display
# image's place, and where both are.
STAND_IN = """(() => {
  const s = document.querySelector('#viewer .stand-in'), i = document.getElementById('viewer-image');
  const cell = document.querySelector('.grid > a:nth-child(%d) img');
  const r = s.getBoundingClientRect();
  return {shown: !s.hidden && s.complete && s.naturalWidth > 0, same: s.src === (cell.currentSrc || cell.src),
          image: !i.hidden && !!i.getAttribute('src'), box: [r.left, r.top, r.width, r.height],
          counter: document.getElementById('viewer-counter').textContent,
          caption: document.getElementById('viewer-caption').textContent};
})()"""
IMAGE_BOX = ("(() => { const r = document.getElementById('viewer-image').getBoundingClientRect();"
             " return [r.left, r.top, r.width, r.height]; })()")
# Two animation frames: what the browser does after an input (a double click made of two taps)
# has happened by then.
FRAMES = "new Promise(done => requestAnimationFrame(() => requestAnimationFrame(() => done(true))))"


def paused_display(b, timeout=20):
    """The name of the next display image asked for, held by the browser until let go."""
    event = b.wait_event("Fetch.requestPaused", timeout)["params"]
    return urllib.parse.unquote(event["request"]["url"]).rsplit("/", 1)[1], event["requestId"]


def check_viewer_at_once(b, page):
    """The thumbnail stands in while the display image loads; the neighbours load ahead."""
    # Photos not opened before: the browser keeps the images it has loaded.
    for width, height, mobile, first in ((390, 844, True, 21), (1280, 900, False, 41)):
        b.size(width, height, mobile)
        b.open("about:blank")
        # The display images are held until let go, as on a slow line (from the page's start:
        # the browser asks for the page's files as the page began).
        b.call("Fetch.enable", patterns=[{"urlPattern": "*/thumbnail/display/*"}])
        try:
            b.open(page)
            where = "%d x %d" % (width, height)
            cell = ".grid > a:nth-child(%d)" % first
            b.eval("document.querySelector(%s).scrollIntoView({block: 'center'})" % json.dumps(cell))
            check(b.wait_for("document.querySelector(%s).complete" % json.dumps(cell + " img")),
                  "%s: the thumbnail of photo %d is in the grid" % (where, first))
            b.click(cell)
            name, request = paused_display(b)
            check(name == "photo%02d.jpg" % first, "opening asks for the photo's display image first (%s)" % name)
            check(b.wait_for("(() => { const s = document.querySelector('#viewer .stand-in');"
                             " return !!s && !s.hidden && s.complete; })()"), "the stand-in is drawn")
            early = b.eval(STAND_IN % first)
            check(early["shown"] and early["same"] and not early["image"],
                  "%s: the thumbnail shows at once while the display image loads: %s" % (where, early))
            check(early["counter"] == "%d / %d" % (first, PHOTOS) and
                  early["caption"].startswith("photo%02d.jpg \u00b7 " % first),
                  "%s: counter and caption show at once: %s" % (where, early))
            b.call("Fetch.continueRequest", requestId=request)
            check(shows(b, "photo%02d.jpg" % first), "%s: the display image arrives" % where)
            late = b.eval(STAND_IN % first)
            box = b.eval(IMAGE_BOX)
            check(not late["shown"], "%s: the display image replaces the thumbnail" % where)
            miss = max(abs(p - q) for p, q in zip(box, early["box"]))
            check(miss < 1.5, "%s: the thumbnail stood where the display image is (%s, %s)"
                  % (where, early["box"], box))
            # Then the neighbours, for the steps to come.
            ahead = set()
            for _ in range(2):
                name, request = paused_display(b)
                ahead.add(name)
                b.call("Fetch.continueRequest", requestId=request)
            expected = {"photo%02d.jpg" % (first - 1), "photo%02d.jpg" % (first + 1)}
            check(ahead == expected,
                  "%s: the next and previous display images are loaded ahead: %s" % (where, sorted(ahead)))
            b.key("ArrowRight", 39)
            check(shows(b, "photo%02d.jpg" % (first + 1)) and
                  b.eval("document.querySelector('#viewer .stand-in').hidden"),
                  "%s: a step to a photo loaded ahead shows its display image" % where)
            name, request = paused_display(b)
            b.call("Fetch.continueRequest", requestId=request)
            check(name == "photo%02d.jpg" % (first + 2), "%s: the step loads the one after ahead (%s)" % (where, name))
        finally:
            b.call("Fetch.disable")
        b.key("Escape", 27)
        b.wait_for("document.getElementById('viewer').hidden")


def tap(b, x, y):
    b.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
    b.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])


def drag(b, points):
    """One finger from the first point through the others."""
    b.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": points[0][0], "y": points[0][1]}])
    for x, y in points[1:]:
        b.call("Input.dispatchTouchEvent", type="touchMove", touchPoints=[{"x": x, "y": y}])
    b.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])


def check_touch(b, page):
    """A phone: double tap, pinch to 4 times, pan, drag down to close."""
    b.size(390, 844, True)
    b.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=2)
    try:
        b.open("about:blank")
        b.open(page + "#photo02.jpg")
        check(shows(b, "photo02.jpg"), "page#photo02.jpg opens the viewer on a phone")
        fitted = b.eval(IMAGE_WIDTH)
        x, y = b.centre("#viewer-image")
        tap(b, x, y)
        tap(b, x, y)
        b.eval(FRAMES)
        zoomed = b.eval(IMAGE_WIDTH)
        check(zoomed > fitted * 1.5, "a double tap zooms the photo in (%.0f to %.0f)" % (fitted, zoomed))
        tap(b, x, y)
        tap(b, x, y)
        b.eval(FRAMES)
        check(abs(b.eval(IMAGE_WIDTH) - fitted) < 1.5, "a second double tap zooms it out again")
        check(b.eval("!document.getElementById('viewer').hidden"), "double taps leave the viewer open")

        # Two fingers spread far apart: 4 times the fitted photo, no further.
        steps = 8
        for k in range(steps + 1):
            spread = 10 + 170 * k / steps
            points = [{"x": x - spread, "y": y - spread * 1.6, "id": 1}, {"x": x + spread, "y": y + spread * 1.6, "id": 2}]
            b.call("Input.dispatchTouchEvent", type="touchStart" if k == 0 else "touchMove", touchPoints=points)
        b.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
        pinched = b.eval(IMAGE_WIDTH)
        check(abs(pinched - 4 * fitted) < 2, "a pinch zooms to 4 times the fitted photo (%.0f of %.0f)"
              % (pinched, fitted))
        left = b.eval("document.getElementById('viewer-image').getBoundingClientRect().left")
        drag(b, [(x, y), (x + 20, y), (x + 40, y + 10), (x + 60, y + 20)])
        moved = b.eval("document.getElementById('viewer-image').getBoundingClientRect().left") - left
        check(moved > 30, "a finger pans the zoomed photo (%.0f pixels)" % moved)
        check(b.eval("!document.getElementById('viewer').hidden"), "panning down does not close the viewer")

        # Unzoomed, a short drag down springs back; a long one closes.
        b.key("ArrowRight", 39)
        check(shows(b, "photo03.jpg"), "the next photo, unzoomed")
        top = b.eval(IMAGE_BOX)[1]
        drag(b, [(x, 300), (x, 310), (x, 320), (x, 330)])
        check(b.eval("!document.getElementById('viewer').hidden") and abs(b.eval(IMAGE_BOX)[1] - top) < 0.5,
              "a short drag down leaves the viewer open, the photo back in its place")
        drag(b, [(x, 300), (x + 5, 350), (x + 5, 420), (x + 10, 500), (x + 10, 560)])
        check(b.wait_for("document.getElementById('viewer').hidden"), "dragging the photo down closes the viewer")
        check(b.wait_for("location.hash === '' && document.activeElement === document.querySelector('.grid > a:nth-child(3)')"),
              "closed by a drag, the address names no photo and the focus is on its thumbnail")
    finally:
        b.call("Emulation.setTouchEmulationEnabled", enabled=False)


def check_info(b, page, shots):
    """The information panel: I opens it with the photo's camera facts, read from their file."""
    b.open("about:blank")
    b.open(page + "#photo01.jpg")
    check(shows(b, "photo01.jpg"), "page#photo01.jpg shows the first photo")
    check(b.eval("document.getElementById('viewer-info').hidden"), "the information panel starts closed")
    b.key("i", 73)
    facts = b.wait_for("(() => { const t = document.getElementById('viewer-info').innerText;"
                       " return t.includes('Canon EOS R6') && t.includes('1/250 s') && t.includes('ISO 400')"
                       " ? t : ''; })()")
    check(facts, "I opens the panel with the camera, exposure and ISO of the photo: %r" % facts)
    if shots:
        b.screenshot(os.path.join(shots, "gallery-info-390-%s.png" % SHOT_TAG))
    check(b.eval("document.getElementById('viewer-info-button').getAttribute('aria-expanded')") == "true",
          "the panel's button says it is open")
    b.key("ArrowRight", 39)
    check(shows(b, "photo02.jpg"), "ArrowRight with the panel open shows the second photo")
    check(b.wait_for("(() => { const i = document.getElementById('viewer-info');"
                     " return !i.hidden && !i.querySelector('p').hidden &&"
                     " [...i.querySelectorAll('dl > div')].every(r => r.hidden); })()"),
          "a photo without camera facts says so in the panel")
    b.click("#viewer-info-button")
    check(b.wait_for("document.getElementById('viewer-info').hidden"), "the panel's button closes it")
    b.key("Escape", 27)


def check_rows(b, size):
    rows = b.eval(ROWS)
    check(rows["rows"] >= 2 and rows["widthMiss"] <= 2,
          "at %s the rows fill the width within 2 pixels (%.2f)" % (size, rows["widthMiss"]))
    check(rows["heightMiss"] <= 1.5, "at %s the photos of a row share one height (%.2f)" % (size, rows["heightMiss"]))
    check(rows["shapeMiss"] <= 0.03, "at %s every photo keeps its shape (%.3f)" % (size, rows["shapeMiss"]))
    check(not rows["broken"], "at %s no caption breaks inside a word that fits: %s" % (size, rows["broken"]))
    # A photo without its place reserved moves the rows below it by a good share of the screen;
    # a busy machine has been seen to report a trace of shift as the viewport's emulation lands.
    shift = b.eval(LAYOUT_SHIFT)
    check(shift < 0.01, "at %s the page does not shift as it loads (%s)" % (size, shift))
    check(b.eval("document.documentElement.scrollWidth <= window.innerWidth"), "no horizontal scrolling at %s" % size)


SHAPES = 300


class AlbumServer:
    """The album over HTTP on a port of its own, the page itself sent slowly, in small pieces, so
    it streams in as over a slow line."""

    def __init__(self, folder):
        class Handler(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=folder, **kwargs)

            def log_message(self, *args):
                pass

            def do_GET(self):
                if not self.path.endswith(".htm"):
                    return super().do_GET()
                body = open(os.path.join(folder, self.path.lstrip("/")), "rb").read()
                self.send_response(200)
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                for at in range(0, len(body), 2048):
                    self.wfile.write(body[at:at + 2048])
                    self.wfile.flush()
                    time.sleep(0.02)

        class Server(http.server.ThreadingHTTPServer):
            def handle_error(self, request, client_address):
                # The browser drops requests it no longer needs (a page left): no fault.
                if not isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
                    super().handle_error(request, client_address)

        self.httpd = Server(("127.0.0.1", 0), Handler)
        self.url = "http://127.0.0.1:%d/" % self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


# The thumbnails of the first screen that show their high-density one although the thumbnail
# itself (the first width of the srcset) covers what it fills on a screen of one device pixel a
# CSS pixel.
ONLY_NEEDED_2X = """[...document.querySelectorAll('.grid img')].filter(i => i.currentSrc.includes('/2x/') &&
    i.getBoundingClientRect().top < innerHeight &&
    parseInt(i.srcset.split(',')[0].trim().split(' ')[1], 10) >= i.getBoundingClientRect().width * 1.05)
    .map(i => i.alt)"""

# The rows at this moment: for each row but the last, its photos' shapes.
ROW_SHAPES = """(() => {
  const rows = new Map();
  for (const a of document.querySelector('.grid').children) {
    const top = Math.round(a.getBoundingClientRect().top);
    if (!rows.has(top)) rows.set(top, []);
    rows.get(top).push(parseFloat(a.style.getPropertyValue('--r')));
  }
  return [...rows.values()].slice(0, -1);
})()"""

# The thumbnails on the screen now, loaded: for each, its pixels across (the width its srcset
# gives the address chosen, else its own) against the device pixels it fills.
COVERAGE = """(async () => {
  const shown = [...document.querySelectorAll('.grid img')].filter(i => {
    const r = i.getBoundingClientRect();
    return r.bottom > 0 && r.top < innerHeight;
  });
  await Promise.all(shown.map(i => i.complete ? null : new Promise(done => { i.onload = i.onerror = done; })));
  return shown.map(i => {
    let pixels = i.naturalWidth;
    for (const item of (i.getAttribute('srcset') || '').split(',')) {
      const [url, width] = item.trim().split(/\\s+/);
      if (url && new URL(url, document.baseURI).href === i.currentSrc) pixels = parseInt(width, 10);
    }
    return [i.alt, pixels, i.getBoundingClientRect().width * devicePixelRatio];
  });
})()"""


def scroll_through(b, step, pause):
    """Scrolls the page to its end in steps of `step` screens, waiting `pause` seconds between."""
    b.eval("window.scrollTo(0, 0)")
    while b.eval("window.scrollY + innerHeight < document.documentElement.scrollHeight - 1"):
        b.eval("window.scrollBy(0, innerHeight * %s)" % step)
        time.sleep(pause)
    time.sleep(0.5)


def requests_made(b):
    """The paths of the requests the browser made since the page was opened (Network enabled),
    one a request: taken from the events so far. (A server's count would also hold the
    browser's retries of a request over a connection the server dropped.)"""
    b.eval("0")
    made, rest = [], []
    for event in b.events:
        if event["method"] == "Network.requestWillBeSent" and "redirectResponse" not in event["params"]:
            made.append(urllib.parse.unquote(urllib.parse.urlsplit(event["params"]["request"]["url"]).path))
        elif not event["method"].startswith("Network."):
            rest.append(event)
    b.events[:] = rest
    return made


def fetched_twice(requests):
    """The photos whose thumbnail was asked for twice, or both in its sizes, and any other
    address asked for twice."""
    seen, twice = {}, []
    for path in requests:
        key = path.replace("/thumbnail/2x/", "/thumbnail/") if "/thumbnail/" in path else path
        if key in seen:
            twice.append(path)
        seen[key] = path
    return twice


def check_shapes(b, album):
    """Rows of every shape on a phone, thumbnails that cover what they fill at densities 1 and
    3, each fetched once at any scroll speed, and a page that does not shift as it streams in."""
    server = AlbumServer(album)
    page = server.url + "thumbnail.htm"
    try:
        b.call("Network.enable")
        for width, height, density in ((390, 844, 3), (390, 844, 1), (1280, 900, 1)):
            size = "%d x %d at %d device pixels a CSS pixel" % (width, height, density)
            b.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                   deviceScaleFactor=density, mobile=width < 800)
            b.open("about:blank")
            b.call("Network.clearBrowserCache")
            b.open(page)
            shift = b.eval(LAYOUT_SHIFT)
            check(shift <= 0.01, "at %s the rows stand as the page streams in (layout shift %.4f)" % (size, shift))
            if width == 390 and density == 3:
                rows = b.eval(ROW_SHAPES)
                landscape = [[r for r in row if 1.2 < r < 1.8] for row in rows if all(0.5 < r < 1.8 for r in row)]
                counts = sorted({len(row) for row in landscape})
                check(landscape and all(2 <= len(row) <= 4 for row in landscape),
                      "at 390 x 844 a row holds 2 to 4 landscape photos, 16:10 and 4:3 (%s in %d rows)"
                      % (counts, len(landscape)))
                check(any(1.55 < r < 1.65 for row in landscape for r in row) and
                      any(1.3 < r < 1.36 for row in landscape for r in row), "the rows hold 16:10 and 4:3 photos")
            short = []
            b.eval("window.scrollTo(0, 0)")
            while True:
                for name, pixels, fills in b.eval(COVERAGE):
                    if pixels < 0.95 * fills:
                        short.append("%s %d of %.0f" % (name, pixels, fills))
                if not b.eval("window.scrollY + innerHeight < document.documentElement.scrollHeight - 1"):
                    break
                b.eval("window.scrollBy(0, innerHeight)")
                time.sleep(0.1)
            check(not short, "at %s every thumbnail covers what it fills within 5%% (short: %s)"
                  % (size, short[:8]))
            if density == 1 and width == 1280:
                wasted = b.eval(ONLY_NEEDED_2X)
                check(not wasted, "at %s no thumbnail takes its high-density one without need: %s" % (size, wasted[:8]))
            twice = fetched_twice(requests_made(b))
            check(not twice, "scrolling %d photos at %s fetches nothing twice: %s" % (SHAPES, size, twice[:8]))
        # A reader who jumps to the end at once, and back, on a phone of three device pixels.
        b.call("Emulation.setDeviceMetricsOverride", width=390, height=844, deviceScaleFactor=3, mobile=True)
        b.open("about:blank")
        b.call("Network.clearBrowserCache")
        b.open(page)
        for _ in range(3):
            b.eval("window.scrollTo(0, document.documentElement.scrollHeight)")
            time.sleep(0.3)
            b.eval("window.scrollTo(0, document.documentElement.scrollHeight / 2)")
            time.sleep(0.3)
        scroll_through(b, 3, 0.02)
        twice = fetched_twice(requests_made(b))
        check(not twice, "jumping through %d photos fetches nothing twice: %s" % (SHAPES, twice[:8]))
    finally:
        b.call("Network.disable")
        server.close()


def run_checks(b, page, shots):
    # A phone: justified rows of two to four photos, readable captions.
    b.size(390, 844, True)
    b.open(page)
    check_rows(b, "390 x 844")
    check(b.eval("getComputedStyle(document.body).backgroundImage").endswith('/album/back.jpg")'),
          "the background picture is the one beside the page")
    first = b.eval("(() => { const t = document.querySelector('.grid > a').getBoundingClientRect().top;"
                   " return [...document.querySelectorAll('.grid > a')]"
                   ".filter(li => Math.abs(li.getBoundingClientRect().top - t) < 1).length; })()")
    check(2 <= first <= 4, "at 390 x 844 the first row has 2 to 4 photos (%s)" % first)
    check(b.eval("parseFloat(getComputedStyle(document.querySelector('.grid > a')).fontSize) >= 12"),
          "captions at least 12 CSS pixels")
    check(b.eval("document.querySelectorAll('.grid img[loading=lazy]').length > 0 &&"
                 " !document.querySelector('.grid img').hasAttribute('loading')"),
          "thumbnails below the first screen load lazily, the first at once")
    # A phone of three device pixels a CSS pixel takes the high-density thumbnail where there is one.
    check(b.wait_for("document.querySelector('.grid img').currentSrc.includes('/2x/')"),
          "a high-density screen shows the high-density thumbnail")
    if shots:
        b.screenshot(os.path.join(shots, "gallery-grid-390-%s.png" % SHOT_TAG))
    b.size(1280, 900, False)
    b.open("about:blank")
    b.open(page)
    check_rows(b, "1280 x 900")
    check(b.wait_for(ONLY_NEEDED_2X + ".length === 0"),
          "a screen of one device pixel a CSS pixel shows the thumbnail itself where it covers what it fills: %s"
          % b.eval(ONLY_NEEDED_2X))
    b.size(390, 844, True)
    b.open("about:blank")
    b.open(page)

    # Click the second thumbnail: its display image fills the stage as far as its pixels go.
    b.click(".grid > a:nth-child(2)")
    check(shows(b, "photo02.jpg"), "clicking the second thumbnail shows its display image")
    check(b.eval(FITTED), "the display image fills the stage or shows at its own pixels, never enlarged")
    check(b.eval("document.getElementById('viewer-counter').textContent") == "2 / %d" % PHOTOS,
          "the counter says 2 / %d" % PHOTOS)
    check(b.eval("document.getElementById('viewer-image').naturalWidth > 300"),
          "the viewer shows the display image, not the thumbnail")
    if shots:
        b.screenshot(os.path.join(shots, "gallery-viewer-390-%s.png" % SHOT_TAG))
    b.key("ArrowRight", 39)
    check(shows(b, "photo03.jpg"), "ArrowRight shows the third photo")
    check(b.eval("location.hash") == "#photo03.jpg", "the address names the third photo")
    b.key("Escape", 27)
    check(b.wait_for("document.getElementById('viewer').hidden"), "Esc closes the viewer")
    check(b.eval("document.activeElement === document.querySelector('.grid > a:nth-child(3)')"),
          "focus is on the third thumbnail")
    check(b.eval("location.hash") == "", "the address names no photo after closing")

    # The browser's Back closes the viewer as well.
    b.click(".grid > a:nth-child(1)")
    check(shows(b, "photo01.jpg"), "clicking the first thumbnail shows it")
    b.eval("history.back()")
    check(b.wait_for("document.getElementById('viewer').hidden"), "Back closes the viewer")
    check(b.wait_for("document.activeElement === document.querySelector('.grid > a:nth-child(1)')"),
          "focus is on the first thumbnail after Back")

    check_viewer_at_once(b, page)
    check_touch(b, page)
    check_viewer(b, page)
    check_info(b, page, shots)

    # A photo can be linked: the fragment is its percent-encoded name.
    for name in (SPECIAL, JAPANESE):
        b.open("about:blank")
        b.open(page + "#" + urllib.parse.quote(name, safe=""))
        check(shows(b, name), "opening page#<%s> shows that photo" % name)
        caption = b.eval("document.getElementById('viewer-caption').textContent")
        check(caption.startswith(name + " \u00b7 "), "the caption shows the name as itself: %r" % caption)
        alt = b.eval("document.getElementById('viewer-image').alt")
        check(alt == name, "the viewer's image has the name as alt text")

    # A wide screen: screenshots only.
    if shots:
        b.size(1280, 900, False)
        b.open("about:blank")
        b.open(page)
        b.screenshot(os.path.join(shots, "gallery-grid-1280-%s.png" % SHOT_TAG))
        b.click(".grid > a:nth-child(5)")
        shows(b, JAPANESE)
        b.screenshot(os.path.join(shots, "gallery-viewer-1280-%s.png" % SHOT_TAG))

    # Without JavaScript every thumbnail still leads to its display image.
    # (The page lays out the same without its script: the place is taken with it.)
    b.size(390, 844, True)
    b.open("about:blank")
    b.open(page)
    box = b.centre(".grid > a:nth-child(2)")
    b.open("about:blank")
    b.call("Emulation.setScriptExecutionDisabled", value=True)
    b.open(page)
    b.events.clear()
    b.click(None, box)
    b.wait_event("Page.loadEventFired")
    history = b.call("Page.getNavigationHistory")
    url = history["entries"][history["currentIndex"]]["url"]
    check(url.endswith("/thumbnail/display/photo02.jpg"), "without JavaScript the link leads to the display image")
    b.call("Emulation.setScriptExecutionDisabled", value=False)


CLIP = "document.querySelector('#viewer video.clip')"
MOTION = "document.querySelector('#viewer video.motion')"
# The clip presents new frames: five frames of the video, and its media time moves on.
FRAMES_ADVANCE = """new Promise(done => {
  const v = %s, start = v.currentTime;
  let frames = 0, last = -1;
  const next = (now, meta) => {
    last = meta.mediaTime;
    if (++frames < 5) v.requestVideoFrameCallback(next); else done({frames, start, last});
  };
  v.requestVideoFrameCallback(next);
  v.addEventListener('ended', () => done({frames, start, last}), {once: true});
})""" % CLIP
# Every address given to an image element, from the page's start: the viewer's preloading must
# never ask for a clip as a picture.
RECORD_IMAGES = """(() => {
  const src = Object.getOwnPropertyDescriptor(HTMLImageElement.prototype, 'src');
  window.lorvaneImageAddresses = [];
  Object.defineProperty(HTMLImageElement.prototype, 'src', {configurable: true, get() { return src.get.call(this); },
    set(v) { window.lorvaneImageAddresses.push(String(v)); src.set.call(this, v); }});
})()"""


def check_media(b, page, shots):
    """A video, a still with motion and a GIF in the viewer; the grid's marks."""
    b.size(1280, 900, False)
    b.open("about:blank")
    recorder = b.call("Page.addScriptToEvaluateOnNewDocument", source=RECORD_IMAGES)["identifier"]
    b.open(page)
    marks = b.eval("(() => { const a = document.querySelector('.grid a[data-kind=video]'),"
                   " l = document.querySelector('.grid a[data-kind=motion] .live');"
                   " return [a && a.querySelector('.duration').textContent, a && getComputedStyle(a, '::after').content,"
                   " l && l.textContent, l && l.getBoundingClientRect().width > 0]; })()")
    check(marks[0] == "0:03" and marks[1] not in ("none", "normal") and marks[2] == "LIVE" and marks[3],
          "the video's cell shows its length and a play mark, the still with motion its LIVE mark: %s" % marks)
    if shots:
        b.screenshot(os.path.join(shots, "gallery-media-grid-1280-%s.png" % SHOT_TAG))

    # The video: its poster, its clip, never playing on its own.
    b.click(".grid a[data-kind=video]")
    check(b.wait_for("(() => { const v = %s; return !!v && !v.hidden && v.readyState >= 1; })()" % CLIP),
          "clicking the video's cell shows its clip in the viewer")
    clip = b.eval("(() => { const v = %s; return {poster: v.poster, src: v.src, paused: v.paused, time: v.currentTime,"
                  " autoplay: v.autoplay, controls: v.controls, inline: v.playsInline, preload: v.preload,"
                  " hash: location.hash, width: v.videoWidth}; })()" % CLIP)
    check(clip["poster"].endswith("/thumbnail/display/clip.mov.jpg") and clip["src"].endswith("/picture/clip.mov.mp4"),
          "the clip is the web version, its poster the display image: %s" % clip)
    check(clip["paused"] and clip["time"] == 0 and not clip["autoplay"],
          "the clip waits, at its start, for the viewer to play it")
    check(clip["controls"] and clip["inline"] and clip["preload"] == "metadata" and clip["width"] == 320,
          "the clip has its controls, plays inline and reads its header first (%s)" % clip)
    check(clip["hash"] == "#clip.mov", "the address names the video")
    if shots:
        b.screenshot(os.path.join(shots, "gallery-media-video-1280-%s.png" % SHOT_TAG))
    b.key(" ", 32)
    check(b.wait_for("!%s.paused" % CLIP), "Space plays the clip")
    played = b.eval(FRAMES_ADVANCE)
    check(played["frames"] >= 5 and played["last"] > played["start"],
          "the clip's frames advance (H.264 in Chromium): %s" % played)
    check(b.eval("!%s.muted && %s.webkitAudioDecodedByteCount > 0" % (CLIP, CLIP)),
          "played by the viewer, the clip has its sound (AAC decoded)")
    b.key(" ", 32)
    check(b.wait_for("%s.paused" % CLIP), "Space pauses the clip")
    b.key(" ", 32)
    check(b.wait_for("!%s.paused" % CLIP), "Space plays it again")
    b.eval("window.lorvaneClip = %s" % CLIP)
    b.key("ArrowRight", 39)
    check(shows(b, "photo02.jpg"), "ArrowRight steps from the playing video to the next photo")
    check(b.eval("window.lorvaneClip.paused && window.lorvaneClip.hidden"), "stepping away pauses the video")
    b.key("ArrowLeft", 37)
    check(b.wait_for("(() => { const v = %s; return !v.hidden && v.readyState >= 1 && v.paused &&"
                     " v.currentTime === 0; })()" % CLIP), "ArrowLeft shows the video again, paused at its start")
    b.key(" ", 32)
    check(b.wait_for("!%s.paused" % CLIP), "Space plays the clip once more")
    b.key("Escape", 27)
    check(b.wait_for("document.getElementById('viewer').hidden && window.lorvaneClip.paused"),
          "Esc closes the viewer and pauses the video")
    b.click(".grid a[data-kind=video]")
    check(b.wait_for("!!%s && !%s.hidden" % (CLIP, CLIP)), "the video opens again")
    b.eval("history.back()")
    check(b.wait_for("document.getElementById('viewer').hidden"), "Back closes the video's viewer")
    asked = b.eval("window.lorvaneImageAddresses")
    b.open("about:blank")
    b.open(page + "#clip.mov")
    check(b.wait_for("(() => { const v = %s; return !!v && !v.hidden && v.paused && v.readyState >= 1; })()" % CLIP),
          "page#clip.mov shows the video, waiting")

    # The still with motion: the LIVE button, a hover, a touch held.
    b.open("about:blank")
    b.open(page + "#live.jpg")
    check(shows(b, "live.jpg") and b.eval("!document.getElementById('viewer-live').hidden"),
          "page#live.jpg shows the still with its LIVE button")
    b.click("#viewer-live")
    check(b.wait_for("(() => { const m = %s; return !!m && !m.hidden && !m.paused && m.currentTime > 0; })()"
                     % MOTION), "the LIVE button plays the motion over the still")
    check(b.eval("%s.muted && document.getElementById('viewer-live').getAttribute('aria-pressed') === 'true'"
                 % MOTION), "the motion plays muted, the button pressed")
    if shots:
        b.screenshot(os.path.join(shots, "gallery-media-motion-1280-%s.png" % SHOT_TAG))
    check(b.wait_for("%s.hidden && !document.getElementById('viewer-image').hidden &&"
                     " document.getElementById('viewer-live').getAttribute('aria-pressed') === 'false'" % MOTION,
                     timeout=15), "at its end the motion returns to the still")
    x, y = b.centre("#viewer-image")
    b.call("Input.dispatchMouseEvent", type="mouseMoved", x=5, y=5)
    b.call("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y)
    check(b.wait_for("!%s.hidden && !%s.paused" % (MOTION, MOTION)), "a mouse over the still plays its motion")
    b.call("Input.dispatchMouseEvent", type="mouseMoved", x=5, y=5)
    check(b.wait_for("%s.hidden && %s.paused" % (MOTION, MOTION)), "the mouse leaving it returns to the still")
    # A reader who asks for less motion gets it on request only.
    b.call("Emulation.setEmulatedMedia", features=[{"name": "prefers-reduced-motion", "value": "reduce"}])
    b.call("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y)
    b.call("Input.dispatchMouseEvent", type="mouseMoved", x=x + 3, y=y + 3)
    still = b.eval("new Promise(done => requestAnimationFrame(() => requestAnimationFrame(() =>"
                   " done(%s.hidden && %s.paused))))" % (MOTION, MOTION))
    b.call("Input.dispatchMouseEvent", type="mouseMoved", x=5, y=5)
    b.call("Emulation.setEmulatedMedia", features=[])
    check(still, "with less motion asked for, a mouse over the still leaves it still")
    b.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=2)
    b.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
    check(b.wait_for("!%s.hidden && !%s.paused" % (MOTION, MOTION)), "a touch held on the still plays its motion")
    b.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
    check(b.wait_for("%s.hidden" % MOTION) and b.eval("!document.getElementById('viewer').hidden"),
          "letting go returns to the still, the viewer open")
    b.call("Emulation.setTouchEmulationEnabled", enabled=False)
    b.key("ArrowRight", 39)

    # The GIF: the file itself, moving, not its JPEG.
    check(b.wait_for("(() => { const i = document.getElementById('viewer-image');"
                     " return !i.hidden && i.complete && i.naturalWidth === 240 && i.src.endsWith('/picture/anim.gif'); })()"),
          "the viewer shows the GIF itself")
    check(b.eval("document.getElementById('viewer-original').href.endsWith('/picture/anim.gif') &&"
                 " document.getElementById('viewer-live').hidden"), "its Original is the GIF, and it has no LIVE button")
    b.key("Escape", 27)
    asked += b.eval("window.lorvaneImageAddresses")
    b.call("Page.removeScriptToEvaluateOnNewDocument", identifier=recorder)
    clips = [a for a in asked if a.endswith(".mp4") or a.endswith(".mov")]
    check(len(asked) > 10 and not clips,
          "no clip is ever loaded as a picture (%d image addresses: %s)" % (len(asked), clips))

    # A phone: the marks over the small thumbnails.
    if shots:
        b.size(390, 844, True)
        b.open("about:blank")
        b.open(page)
        b.screenshot(os.path.join(shots, "gallery-media-grid-390-%s.png" % SHOT_TAG))

    # Without JavaScript the video's cell leads to its clip, which Chromium plays itself.
    b.size(1280, 900, False)
    b.open("about:blank")
    b.call("Emulation.setScriptExecutionDisabled", value=True)
    b.open(page)
    b.events.clear()
    b.click(".grid a[data-kind=video] img")
    b.wait_event("Page.loadEventFired")
    b.call("Emulation.setScriptExecutionDisabled", value=False)
    check(b.eval("location.href").endswith("/picture/clip.mov.mp4"),
          "without JavaScript the video's cell leads to its web version")


def check_media_table(b, page):
    """The table page: a video's cell shows its poster and links the web version, which plays."""
    b.size(1280, 900, False)
    b.open("about:blank")
    b.open(page)
    cell = b.eval("(() => { const i = document.querySelector('img[src$=\"clip.mov.jpg\"]');"
                  " return [i && i.naturalWidth > 0, i && i.closest('a').getAttribute('href')]; })()")
    check(cell == [True, "picture/clip.mov.mp4"], "the table's video cell shows its poster and links the web version: %s" % cell)
    b.events.clear()
    b.click("img[src$=\"clip.mov.jpg\"]")
    b.wait_event("Page.loadEventFired")
    check(b.wait_for("(() => { const v = document.querySelector('video'); return !!v && v.readyState >= 1 &&"
                     " v.videoWidth === 320 && location.href.endsWith('/picture/clip.mov.mp4'); })()"),
          "the table's link opens the web version in the browser's player")


def check_tree(b, page):
    """An album of albums: a card opens its sub-album, whose viewer keeps to its own photos, and
    the breadcrumb returns."""
    b.size(1280, 900, False)
    b.open("about:blank")
    b.open(page)
    check(b.eval("document.querySelectorAll('.albums a').length") == 4, "the top page shows its four sub-albums")
    check(b.wait_for("[...document.querySelectorAll('.albums img')].every(i => i.complete && i.naturalWidth > 0)"),
          "every card shows its cover")
    b.events.clear()
    b.click(".albums a[href*='Kyoto/']")
    b.wait_event("Page.loadEventFired")
    check(b.wait_for("location.pathname.endsWith('/album/Kyoto/thumbnail.htm') &&"
                     " document.querySelector('h1').textContent === 'Kyoto'"), "a card opens its sub-album")
    b.click(".grid > a:nth-child(1)")
    check(shows(b, "a.jpg"), "the sub-album's first photo opens in the viewer")
    check(b.eval("document.getElementById('viewer-counter').textContent") == "1 / 2",
          "the viewer counts the page's own photos alone")
    b.key("End", 35)
    check(shows(b, "b.jpg"), "End shows the page's own last photo")
    b.key("Escape", 27)
    check(b.wait_for("document.getElementById('viewer').hidden"), "Escape closes the viewer")
    b.events.clear()
    b.click(".crumbs li:first-child a")
    b.wait_event("Page.loadEventFired")
    check(b.wait_for("location.pathname.endsWith('/album/thumbnail.htm') && !!document.querySelector('.albums')"),
          "the breadcrumb returns to the top page")


if __name__ == "__main__":
    try:
        main()
    except Exception as error:  # a browser that fails to start or answer is a failure too
        check(False, "the browser session ran: %s" % error)
    sys.exit(1 if failures else 0)
