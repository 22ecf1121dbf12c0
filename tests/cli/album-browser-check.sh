#!/bin/sh
# Manual check, not part of ctest: loads an album page in headless Chromium and reports how
# many thumbnails and link targets failed to load. Needs the Debian package
# chromium-headless-shell, which the project itself does not depend on.
#   lorvane-make --output OUT PHOTOS && tests/cli/album-browser-check.sh OUT/thumbnail.htm
# prints e.g.: data-result="thumbs=16 badthumbs=0 links=16 badlinks=0 "
# A copy of the page with a probe script is written beside it, so relative links stay as
# they are, and removed afterwards.
set -eu
page=$1
probe="$(dirname "$page")/.probe-$(basename "$page")"
trap 'rm -f "$probe"' EXIT
python3 - "$page" "$probe" <<'PY'
import sys
page = open(sys.argv[1], 'rb').read()
# Each thumbnail must have decoded; each link target is loaded as an image too.
probe = b'''<script>window.addEventListener('load', () => {
  const imgs = [...document.images];
  const badThumbs = imgs.filter(i => !i.complete || i.naturalWidth == 0).map(i => i.getAttribute('src'));
  const links = [...document.links].map(a => a.href);
  const badLinks = [];
  let left = links.length;
  const done = () => document.body.setAttribute('data-result', 'thumbs=' + imgs.length + ' badthumbs=' +
      badThumbs.length + ' links=' + links.length + ' badlinks=' + badLinks.length + ' ' +
      badThumbs.concat(badLinks).join('|'));
  if (!left) done();
  links.forEach(h => {
    const im = new Image();
    im.onload = () => { if (--left == 0) done(); };
    im.onerror = () => { badLinks.push(h); if (--left == 0) done(); };
    im.src = h;
  });
});</script>'''
open(sys.argv[2], 'wb').write(page.replace(b'</BODY>', probe + b'</BODY>'))
PY
chromium-headless-shell --no-sandbox --allow-file-access-from-files --virtual-time-budget=20000 \
  --dump-dom "file://$(realpath "$probe")" 2>/dev/null | grep -o 'data-result="[^"]*"'
