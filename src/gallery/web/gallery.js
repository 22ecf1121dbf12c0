// The gallery page's viewer: plain JavaScript, no network, works from file://.
// The address fragment names the photo shown, so a photo can be linked and the browser's Back
// closes the viewer: opening pushes one history entry, stepping replaces it, closing goes back.
// A video's cell links its clip and names its poster (data-kind=video, data-poster): the viewer
// shows the poster and plays the clip when asked, never with sound on its own. A still with
// motion (data-kind=motion, data-motion) plays its motion, muted, over the still while it is
// held or hovered or its LIVE button is pressed. The part that plays them is marked below: a
// page without videos and motions is carried without it.
// The first section holds the pure functions (texts, the thumbnails' choice, the names of the
// address); Node.js loads the file as a module to test them, the page runs the rest.
(function () {
  'use strict';

  // --- pure functions: no page, no browser -----------------------------------------------
  // "2015:04:29 14:33:31" or the caption's "2015-04-29 14:33" (with "+09:00" when the camera
  // wrote its offset) in the given language; the text as written when it is no such date.
  function readableDate(text, lang) {
    var m = /^(\d{4})[:-](\d\d)[:-](\d\d) (\d\d):(\d\d)(?::(\d\d))?(?: ?([+-]\d\d:\d\d|Z))?$/.exec(text || '');
    if (!m || typeof Intl === 'undefined') return text;
    // A date that does not exist (month 13, 30 February, 25 o'clock) stays as written: the Date
    // would roll it over into another.
    var check = new Date(Date.UTC(+m[1], +m[2] - 1, +m[3], +m[4], +m[5], +(m[6] || 0)));
    if (check.getUTCMonth() !== +m[2] - 1 || check.getUTCDate() !== +m[3] || check.getUTCHours() !== +m[4] ||
        check.getUTCMinutes() !== +m[5] || check.getUTCSeconds() !== +(m[6] || 0)) return text;
    var options = {year: 'numeric', month: 'long', day: 'numeric', hour: 'numeric', minute: '2-digit'};
    var date;
    if (m[7]) {
      date = new Date(m[1] + '-' + m[2] + '-' + m[3] + 'T' + m[4] + ':' + m[5] + ':' + (m[6] || '00') +
                      (m[7] === 'Z' ? 'Z' : m[7]));
      // The time as it was where the photo was taken.
      var sign = m[7] === 'Z' ? 0 : (m[7][0] === '-' ? -1 : 1);
      var minutes = m[7] === 'Z' ? 0 : sign * (parseInt(m[7].substr(1, 2), 10) * 60 + parseInt(m[7].substr(4, 2), 10));
      date = new Date(date.getTime() + minutes * 60000);
      options.timeZone = 'UTC';
    } else {
      date = new Date(+m[1], +m[2] - 1, +m[3], +m[4], +m[5], +(m[6] || 0));
    }
    if (isNaN(date.getTime())) return text;
    try {
      return new Intl.DateTimeFormat(lang || undefined, options).format(date);
    } catch (e) {
      return text;
    }
  }
  // The viewer's caption: the name, and the cell's caption lines (text, one a line) as the page
  // shows them: the size with the date taken when there is one, the bytes. fields: the page's
  // caption lines, "n" the name, "s" the size (and date), "b" the bytes.
  function captionText(name, text, fields, lang) {
    var lines = text ? text.replace(/\n$/, '').split('\n') : [];
    var parts = [name];
    for (var k = 0, field = 0; k < lines.length && field < fields.length; k++, field++) {
      var kind = fields[field];
      if (kind === 'n') continue;
      // A size is not broken across lines; a date breaks between its words.
      parts.push(lines[k].replace(/ /g, '\u00A0'));
      if (kind === 's' && k + 1 < lines.length && lines.length > fields.length) {
        parts.push(readableDate(lines[++k], lang));
      }
    }
    return parts.join(' \u00B7 ');
  }
  function fileOf(url) { return url.slice(url.lastIndexOf('/') + 1); }
  // A thumbnail's choice (srcset, sizes) of its two sizes: w1 and w2 wide at src and src2x (w2
  // 0 when there is none). Shown `shown` CSS pixels wide as the rows lay it out: the browser
  // takes that width where it reads it from the layout itself ("auto").
  function thumbChoice(src, w1, src2x, w2, shown) {
    return {
      sizes: 'auto, ' + Math.ceil(shown) + 'px',
      srcset: src + ' ' + w1 + 'w' + (w2 > w1 ? ', ' + src2x + ' ' + w2 + 'w' : '')
    };
  }
  // The photo a fragment names among the photos' keys (their encoded names): as written, or as
  // the same text in another encoding; -1 for none.
  function decoded(text) {
    try { return decodeURIComponent(text); } catch (e) { return text; }
  }
  function keyIndex(keys, hash) {
    if (!hash) return -1;
    for (var i = 0; i < keys.length; i++) {
      if (keys[i] === hash || decoded(keys[i]) === decoded(hash)) return i;
    }
    return -1;
  }
  // The viewer's measures. A photo is enlarged at most this much over its fit into the stage.
  var MAX_ZOOM = 4;
  // A size written "2000x1250" (the display box, as the page writer gives it) or "1500 × 1000"
  // (a caption's size line); null for a text that is no size.
  function sizeOf(text) {
    var m = /^(\d+) ?[x\u00D7] ?(\d+)$/.exec(text || '');
    return m && +m[1] && +m[2] ? {w: +m[1], h: +m[2]} : null;
  }
  // The display image's size in CSS pixels before it arrives: the picture (or, its size
  // unknown, its shape) fitted into the display box, never enlarged, at the screen's density.
  function displaySize(box, shape, picture, density) {
    var w = picture ? picture.w : box.w * 1e3, h = picture ? picture.h : box.w * 1e3 / shape;
    var scale = Math.min(1, box.w / w, box.h / h);
    return {w: Math.max(1, Math.round(w * scale)) / density, h: Math.max(1, Math.round(h * scale)) / density};
  }
  function clampZoom(factor) { return Math.max(1, Math.min(MAX_ZOOM, factor)); }
  // The zoom of a double click or a double tap, over the photo's fit (fit: the photo's fit
  // into the stage, 1 at its own pixels): its own pixels, or 2.5 times when those are hardly
  // larger than the fitted photo.
  function doubleTapZoom(fit) { return clampZoom(1 / fit >= 1.5 ? 1 / fit : 2.5); }
  // Two taps (their times) are a double tap when the second comes soon after the first.
  function isDoubleTap(first, second) { return second - first < 350; }
  // What a gesture of one pointer was, from how far it moved (dx, dy), whether the photo was
  // zoomed, and the stage's height: 'tap', 'next', 'previous', 'close' (dragged down), or ''
  // (a pan of the zoomed photo, or too little to mean anything).
  function classifyGesture(dx, dy, zoomed, height) {
    var ax = Math.abs(dx), ay = Math.abs(dy);
    if (ax + ay <= 6) return 'tap';
    if (zoomed) return '';
    if (ax > 40 && ax > ay) return dx < 0 ? 'next' : 'previous';
    if (dy > Math.max(60, height * 0.12) && ay > ax) return 'close';
    return '';
  }
  if (typeof module === 'object') {
    [readableDate, captionText, fileOf, thumbChoice, keyIndex, sizeOf, displaySize, clampZoom, doubleTapZoom,
     isDoubleTap, classifyGesture].forEach(function (f) { module.exports[f.name] = f; });
    return;
  }

  // --- the page ---------------------------------------------------------------------------
  var grid = document.querySelector('.grid');
  var links = Array.prototype.slice.call(document.querySelectorAll('.grid a'));
  var viewer = document.getElementById('viewer');
  if (!links.length || !viewer) return;
  var captionFields = grid.getAttribute('data-caption') || '';
  var thumbs2x = grid.getAttribute('data-thumbs2x');
  var originals = grid.getAttribute('data-originals');
  var displayBox = sizeOf(grid.getAttribute('data-display')) || {w: 2000, h: 2000};
  // The page writes the choice of sizes out for the thumbnails of the first screen; the others
  // get theirs here as their cells come near, not all at once (each srcset costs the page a
  // task), from the width the rows show them at: the rows' height times the shape wide and the
  // high-density one twice that, unless the page says otherwise. The cell is watched, not its
  // thumbnail: the style sheet leaves the inside of a cell far away out of the layout. The
  // rows' height is read when the first cell comes near, once the page is laid out: read at the
  // start it would have the browser work out the style of the whole grid there and then.
  var rowHeight = 0;
  function giveSrcset(a, shown) {
    var img = a.firstElementChild;
    // A thumbnail the browser already fetches keeps its address: another one would be a
    // second fetch.
    if (!img || img.hasAttribute('srcset') || img.currentSrc) return;
    rowHeight = rowHeight || parseFloat(getComputedStyle(grid).getPropertyValue('--row-height')) || 1;
    var w1 = +img.getAttribute('data-w') || Math.round(parseFloat(a.style.getPropertyValue('--r')) * rowHeight);
    var w2 = img.hasAttribute('data-w2') ? +img.getAttribute('data-w2') : 2 * w1;
    var src = img.getAttribute('src');
    var choice = thumbChoice(src, w1, thumbs2x + fileOf(src), w2, shown);
    img.sizes = choice.sizes;
    img.srcset = choice.srcset;
  }
  var later = links.filter(function (a) {
    return a.firstElementChild && !a.firstElementChild.hasAttribute('srcset');
  });
  if (window.IntersectionObserver) {
    // Further ahead than the browser starts loading a lazy image, so it loads the right one.
    var near = new IntersectionObserver(function (entries) {
      entries.forEach(function (e) {
        if (!e.isIntersecting) return;
        near.unobserve(e.target);
        // The width as the observer measured it: asking the cell would lay the page out again.
        giveSrcset(e.target, e.boundingClientRect.width);
      });
    }, {rootMargin: '3000px 0px'});
    later.forEach(function (a) { near.observe(a); });
  } else {
    later.forEach(function (a) { giveSrcset(a, a.getBoundingClientRect().width); });
  }
  // The viewer's parts by their names ("caption": #viewer-caption), and its events.
  function part(name) { return document.getElementById('viewer-' + name); }
  function on(target, type, handler) { target.addEventListener(type, handler); }
  var stage = viewer.querySelector('.stage');
  // Made here: an image without an address is no valid element of the page itself. Under the
  // display image the photo's thumbnail stands in for it, enlarged, until it arrives.
  function stageImage() {
    var im = document.createElement('img');
    im.alt = '';
    im.draggable = false;
    stage.appendChild(im);
    return im;
  }
  var standIn = stageImage();
  standIn.className = 'stand-in';
  standIn.hidden = true;
  var image = stageImage();
  image.id = 'viewer-image';
  var caption = part('caption');
  var counter = part('counter');
  var message = part('message');
  var prev = part('prev');
  var next = part('next');
  var play = part('play');
  var full = part('fullscreen');
  var closeButton = part('close');
  // The original's link, made here as well: the page holds its word, and a link without an
  // address is none.
  var original = document.createElement('a'), originalWord = part('original');
  original.id = originalWord.id;
  original.target = '_blank';
  original.rel = 'noopener';
  original.textContent = originalWord.textContent;
  originalWord.replaceWith(original);
  // On a page with a still's motion only.
  var live = part('live');
  var behind = Array.prototype.filter.call(document.body.children, function (e) {
    return e !== viewer && e.tagName !== 'SCRIPT';
  });
  var SLIDE_MS = 4000;
  // The viewer's state, all of it.
  var state = {
    // The photo asked for, the photo whose display image is on the stage, opening pushed a
    // history entry, the image being loaded for the photo asked for, the neighbours' images
    // loaded ahead, the running slideshow's timer.
    current: -1, shown: -1, pushed: false, loader: null, ahead: [], slideshow: 0,
    // The size of the picture on the stage (CSS pixels at its own pixels), its fit into the
    // stage, its zoom over that, its place, and how far it is dragged down to close.
    size: {w: 1, h: 1}, fit: 1, zoom: 1, panX: 0, panY: 0, dropY: 0,
    // The motion is playing; a touch on a still with motion that may be held ({x, y, timer});
    // the touch was held long enough, so its end is no tap.
    moving: false, hold: null, held: false,
    // The camera facts once read; false when they cannot be.
    facts: null,
    // The pointers down on the stage, the one that started a drag or a swipe, the pinch, the
    // time of the last tap and the kind of the last pointer (a touch's double tap is no double
    // click).
    pointers: {}, start: null, pinch: null, lastTap: 0, pointerType: ''
  };
  // The part that plays videos and motions, on a page that has them (below).
  var media = null;
  // The video elements of a video's clip and of a still's motion over it, made when first needed.
  var clip = null, motion = null;

  // --- the photo's texts ---------------------------------------------------------------
  // The file name, which the address names; the title, the photo's own where it has one.
  function titleOf(i) { return links[i].firstElementChild.alt; }
  function nameOf(i) { return links[i].firstElementChild.dataset.name || titleOf(i); }
  function kindOf(i) { return links[i].getAttribute('data-kind') || ''; }
  function isVideo(i) { return i >= 0 && kindOf(i) === 'video'; }
  // The picture the viewer shows: a video's poster, else what the cell links.
  function imageOf(i) { return links[i].getAttribute('data-poster') || links[i].href; }
  // The caption is the cell's text after its thumbnail and marks.
  function captionOf(i) {
    var text = links[i].lastChild;
    return text && text.nodeType === 3 ? text.nodeValue : '';
  }
  function originalOf(i) {
    var a = links[i];
    if (a.hasAttribute('data-original')) return a.getAttribute('data-original');
    return originals === null ? '' : originals + fileOf(a.getAttribute('href'));
  }

  // --- zoom and pan ----------------------------------------------------------------------
  // Fitted into the stage the photo is never larger than its display image's pixels on this
  // screen (state.size); zoomed, up to MAX_ZOOM times that.
  function onStage() { return !image.hidden || !standIn.hidden; }
  function layout() {
    var n = state.size, sw = stage.clientWidth, sh = stage.clientHeight;
    state.fit = Math.min(1, sw / n.w, sh / n.h);
    var w = n.w * state.fit * state.zoom, h = n.h * state.fit * state.zoom;
    state.panX = w <= sw ? (sw - w) / 2 : Math.min(0, Math.max(sw - w, state.panX));
    state.panY = h <= sh ? (sh - h) / 2 : Math.min(0, Math.max(sh - h, state.panY));
    image.style.width = w + 'px';
    image.style.height = h + 'px';
    image.style.transform = 'translate(' + state.panX + 'px,' + (state.panY + state.dropY) + 'px)';
    standIn.style.cssText = image.style.cssText;
    if (motion) motion.style.cssText = image.style.cssText;
    viewer.classList.toggle('zoomed', state.zoom > 1.001);
  }
  // Zooms to the factor, keeping the photo's point under (x, y) of the stage in place.
  function zoomTo(factor, x, y) {
    // A clip is not zoomed: the style sheet fits it into the stage.
    if (!onStage()) return;
    factor = clampZoom(factor);
    var n = state.size;
    var oldW = n.w * state.fit * state.zoom;
    var newW = n.w * state.fit * factor;
    if (x === undefined) { x = stage.clientWidth / 2; y = stage.clientHeight / 2; }
    state.panX = x - (x - state.panX) * newW / oldW;
    state.panY = y - (y - state.panY) * newW / oldW;
    state.zoom = factor;
    layout();
  }
  function toggleZoom(x, y) { zoomTo(state.zoom > 1.001 ? 1 : doubleTapZoom(state.fit), x, y); }
  function stagePoint(e) {
    var r = stage.getBoundingClientRect();
    return {x: e.clientX - r.left, y: e.clientY - r.top};
  }
  function onImage(p) {
    var w = parseFloat(image.style.width) || 0, h = parseFloat(image.style.height) || 0;
    return p.x >= state.panX && p.x <= state.panX + w && p.y >= state.panY && p.y <= state.panY + h;
  }

  // --- showing a photo -------------------------------------------------------------------
  function setControls(i) {
    prev.disabled = i === 0;
    next.disabled = i === links.length - 1;
  }
  // The photo's texts and its original, at once.
  function describeOnStage(i) {
    image.alt = titleOf(i);
    caption.textContent = captionText(titleOf(i), captionOf(i), captionFields, document.documentElement.lang);
    counter.textContent = (i + 1) + ' / ' + links.length;
    var copy = originalOf(i);
    if (copy) original.href = copy;
    original.hidden = !copy;
    fillInfo();
  }
  // The photo's thumbnail, loaded for the grid already, in the display image's place.
  function standInFor(i) {
    var thumb = links[i].firstElementChild;
    image.hidden = message.hidden = true;
    if (clip) clip.hidden = true;
    standIn.src = thumb.currentSrc || thumb.src;
    standIn.hidden = false;
    // Its place is the display image's: the picture's size (or shape) in the display box.
    state.size = displaySize(displayBox, parseFloat(links[i].style.getPropertyValue('--r')) || 1,
                             sizeOf(captionOf(i).split('\n')[captionFields.indexOf('s')]),
                             window.devicePixelRatio || 1);
    layout();
  }
  // ok: the picture loaded (a video's poster: the clip may still play).
  function place(i, ok) {
    state.shown = i;
    viewer.classList.remove('loading');
    message.hidden = ok || isVideo(i);
    image.hidden = !ok || isVideo(i);
    // The thumbnail goes once the display image over it is drawn.
    if (!ok || isVideo(i)) standIn.hidden = true;
    if (media) media.place(i, ok ? image.src : '');
    if (ok) {
      var density = window.devicePixelRatio || 1;
      state.size = {w: image.naturalWidth / density, h: image.naturalHeight / density};
      layout();
    }
    if (state.slideshow) planSlide();
    loadAhead(i);
  }
  on(image, 'load', function () { standIn.hidden = true; });
  // The next and the previous photos' display images, once the photo's own is there.
  function loadAhead(i) {
    state.ahead = [i + 1, i - 1].map(function (k) {
      var im = new Image();
      if (links[k]) im.src = imageOf(k);
      return im;
    });
  }
  function show(i) {
    var opening = state.current < 0;
    if (media && i !== state.current) media.leave();
    state.current = i;
    state.zoom = 1;
    state.dropY = 0;
    setControls(i);
    if (opening) {
      viewer.hidden = false;
      document.documentElement.classList.add('viewing');
      behind.forEach(function (e) { e.inert = true; e.setAttribute('aria-hidden', 'true'); });
      stage.focus();
    }
    describeOnStage(i);
    var im = new Image();
    state.loader = im;
    im.onload = function () {
      if (state.loader !== im) return;
      state.loader = null;
      image.src = im.src;
      place(i, true);
    };
    im.onerror = function () {
      if (state.loader !== im) return;
      state.loader = null;
      image.removeAttribute('src');
      place(i, false);
    };
    im.src = imageOf(i);
    // A display image loaded ahead is shown at once; another has its thumbnail stand in.
    if (im.complete && im.naturalWidth > 0) {
      im.onload();
      return;
    }
    viewer.classList.add('loading');
    standInFor(i);
  }
  function hide() {
    if (state.current < 0) return;
    var a = links[state.current];
    stopSlideshow();
    if (media) media.leave();
    if (clip) clip.hidden = true;
    if (fullscreenElement()) exitFullscreen();
    state.current = state.shown = -1;
    state.loader = null;
    state.ahead = [];
    state.dropY = 0;
    viewer.hidden = true;
    viewer.classList.remove('loading', 'zoomed');
    image.removeAttribute('src');
    standIn.hidden = true;
    document.documentElement.classList.remove('viewing');
    behind.forEach(function (e) { e.inert = false; e.removeAttribute('aria-hidden'); });
    a.focus();
    a.scrollIntoView({block: 'nearest'});
  }

  // --- the address ---------------------------------------------------------------------
  // The photos' keys, made the first time a fragment is to be read or written.
  var keys = null;
  function allKeys() {
    return keys || (keys = links.map(function (a, i) { return encodeURIComponent(nameOf(i)); }));
  }
  function key(i) { return allKeys()[i]; }
  function indexOfHash() { return location.hash.length > 1 ? keyIndex(allKeys(), location.hash.slice(1)) : -1; }
  function sync() {
    var i = indexOfHash();
    if (i >= 0) { if (i !== state.current) show(i); } else hide();
  }
  function open(i) {
    if (indexOfHash() === i) { show(i); return; }
    state.pushed = true;
    location.hash = key(i);
  }
  function go(i) {
    if (state.current < 0 || i < 0 || i >= links.length || i === state.current) return false;
    // From the page's own address: a relative one would resolve against the base.
    history.replaceState(history.state, '', location.pathname + location.search + '#' + key(i));
    show(i);
    return true;
  }
  function step(by) { return go(state.current + by); }
  function close() {
    if (state.current < 0) return;
    if (state.pushed) {
      state.pushed = false;
      history.back();
    } else {
      history.replaceState(history.state, '', location.pathname + location.search);
      hide();
    }
  }

  // --- the information panel -----------------------------------------------------------------
  // The camera facts come from a file of their own, read when the panel first opens, so the
  // page of thousands of photos stays light. The file calls lorvaneCameraFacts with one entry a
  // photo in the page's order: [camera, lens, focal length, aperture, exposure, ISO] or 0.
  var info = part('info');
  var infoButton = part('info-button');
  var factsUrl = grid.getAttribute('data-camera');
  window.lorvaneCameraFacts = function (list) {
    state.facts = Array.isArray(list) ? list : false;
    fillInfo();
  };
  function readFacts() {
    if (state.facts !== null || part('facts')) return;
    var script = document.createElement('script');
    script.id = 'viewer-facts';
    script.src = factsUrl;
    script.onerror = function () { state.facts = false; fillInfo(); };
    document.head.appendChild(script);
  }
  function fillInfo() {
    if (info.hidden || state.current < 0) return;
    var photo = state.facts && state.facts[state.current];
    var lines = info.querySelectorAll('dl > div');
    var any = false;
    for (var k = 0; k < lines.length; k++) {
      var text = (photo && typeof photo[k] === 'string') ? photo[k] : '';
      lines[k].lastElementChild.textContent = text;
      lines[k].hidden = !text;
      any = any || !!text;
    }
    // "No information" once the facts are read (or cannot be) and this photo has none.
    info.lastElementChild.hidden = any || state.facts === null;
  }
  function toggleInfo() {
    if (!factsUrl) return;
    info.hidden = !info.hidden;
    infoButton.setAttribute('aria-expanded', String(!info.hidden));
    if (!info.hidden) {
      readFacts();
      fillInfo();
    }
    // The photo is fitted into the stage the panel leaves.
    if (state.current >= 0 && onStage()) layout();
  }
  if (!factsUrl) infoButton.hidden = true;

  // --- slideshow and full screen ---------------------------------------------------------
  function planSlide() {
    clearTimeout(state.slideshow);
    state.slideshow = setTimeout(function () {
      // A clip someone plays is not cut short: the slideshow goes on after it.
      if (clip && !clip.hidden && !clip.paused && !clip.ended) { planSlide(); return; }
      if (state.current >= links.length - 1 || !step(1)) stopSlideshow();
    }, SLIDE_MS);
  }
  function startSlideshow() {
    if (state.current >= links.length - 1) return;
    play.setAttribute('aria-pressed', 'true');
    viewer.classList.add('playing');
    state.slideshow = -1;
    planSlide();
  }
  function stopSlideshow() {
    if (!state.slideshow) return;
    clearTimeout(state.slideshow);
    state.slideshow = 0;
    play.setAttribute('aria-pressed', 'false');
    viewer.classList.remove('playing');
  }
  function toggleSlideshow() { if (state.slideshow) stopSlideshow(); else startSlideshow(); }
  function fullscreenElement() { return document.fullscreenElement || document.webkitFullscreenElement; }
  function exitFullscreen() {
    (document.exitFullscreen || document.webkitExitFullscreen || function () {}).call(document);
  }
  function toggleFullscreen() {
    if (fullscreenElement()) { exitFullscreen(); return; }
    var request = viewer.requestFullscreen || viewer.webkitRequestFullscreen;
    if (request) {
      var result = request.call(viewer);
      if (result && result.catch) result.catch(function () {});
    }
  }
  if (!(viewer.requestFullscreen || viewer.webkitRequestFullscreen)) full.hidden = true;

  // --- input -------------------------------------------------------------------------------
  // One handler for the grid's clicks, not one a cell.
  on(grid, 'click', function (e) {
    var a = e.target.closest && e.target.closest('a');
    var i = a ? links.indexOf(a) : -1;
    if (i < 0 || e.button !== 0 || e.ctrlKey || e.metaKey || e.shiftKey || e.altKey) return;
    e.preventDefault();
    open(i);
  });
  on(prev, 'click', function () { stopSlideshow(); step(-1); });
  on(next, 'click', function () { stopSlideshow(); step(1); });
  on(play, 'click', toggleSlideshow);
  on(full, 'click', toggleFullscreen);
  on(infoButton, 'click', toggleInfo);
  on(closeButton, 'click', close);
  on(document, 'keydown', function (e) {
    if (state.current < 0 || e.ctrlKey || e.metaKey || e.altKey) return;
    var k = e.key;
    // A key ends the slideshow; P starts and ends it.
    if (k === 'p' || k === 'P') { toggleSlideshow(); e.preventDefault(); return; }
    if (k !== 'Tab' && k !== 'Shift') stopSlideshow();
    var onButton = document.activeElement && /^(BUTTON|A)$/.test(document.activeElement.tagName);
    if (k === ' ' && isVideo(state.current) && !onButton) {
      // Space plays and pauses a video, as in every player; the clip itself does so when it
      // has the focus.
      if (document.activeElement === clip) return;
      if (media) media.toggle();
    } else if (k === 'ArrowRight' || k === 'PageDown' || (k === ' ' && !onButton)) step(1);
    else if (k === 'ArrowLeft' || k === 'PageUp') step(-1);
    else if (k === 'Home') go(0);
    else if (k === 'End') go(links.length - 1);
    else if (k === 'Escape') close();
    else if (k === 'f' || k === 'F') toggleFullscreen();
    else if (k === 'i' || k === 'I') toggleInfo();
    else if (k === '+' || k === '=') zoomTo(state.zoom * 1.5);
    else if (k === '-') zoomTo(state.zoom / 1.5);
    else if (k === 'Tab') {
      // Focus stays inside the viewer: the page behind is inert.
      var stops = Array.prototype.filter.call(viewer.querySelectorAll('button, a[href], video[controls]'),
                                              function (el) { return !el.hidden && !el.disabled; });
      var at = stops.indexOf(document.activeElement);
      var to = e.shiftKey ? (at <= 0 ? stops.length - 1 : at - 1) : (at < 0 || at === stops.length - 1 ? 0 : at + 1);
      stops[to].focus();
    } else return;
    e.preventDefault();
  });
  stage.addEventListener('wheel', function (e) {
    if (!onStage()) return;
    e.preventDefault();
    var p = stagePoint(e);
    zoomTo(state.zoom * Math.pow(1.0015, -e.deltaY), p.x, p.y);
  }, {passive: false});
  // A mouse's double click zooms; a touch's double tap is taken below, and the double click the
  // browser makes of it would undo that.
  on(stage, 'dblclick', function (e) {
    if (state.pointerType === 'touch') return;
    var p = stagePoint(e);
    if (onImage(p)) toggleZoom(p.x, p.y);
  });

  // Pointers: one drags a zoomed photo, swipes an unzoomed one to the next or drags it down to
  // close; two pinch; a tap on the margin closes; two taps on the photo zoom. A clip's own
  // controls take the pointers on it.
  function pointerList() { return Object.keys(state.pointers).map(function (id) { return state.pointers[id]; }); }
  function startDrag(x, y, moved, point) {
    state.start = {x: x, y: y, panX: state.panX, panY: state.panY, moved: moved, point: point};
  }
  on(stage, 'pointerdown', function (e) {
    state.pointerType = e.pointerType;
    if (e.button !== 0 || (clip && e.target === clip)) return;
    state.pointers[e.pointerId] = {x: e.clientX, y: e.clientY};
    if (stage.setPointerCapture) stage.setPointerCapture(e.pointerId);
    var list = pointerList();
    if (list.length === 1) {
      startDrag(e.clientX, e.clientY, false, stagePoint(e));
    } else if (list.length === 2) {
      var dx = list[0].x - list[1].x, dy = list[0].y - list[1].y;
      state.pinch = {distance: Math.sqrt(dx * dx + dy * dy) || 1, zoom: state.zoom};
      state.dropY = 0;
      if (state.start) state.start.moved = true;
    }
  });
  on(stage, 'pointermove', function (e) {
    if (!state.pointers[e.pointerId]) return;
    state.pointers[e.pointerId] = {x: e.clientX, y: e.clientY};
    var list = pointerList();
    if (list.length === 2 && state.pinch) {
      var dx = list[0].x - list[1].x, dy = list[0].y - list[1].y;
      var r = stage.getBoundingClientRect();
      zoomTo(state.pinch.zoom * Math.sqrt(dx * dx + dy * dy) / state.pinch.distance,
             (list[0].x + list[1].x) / 2 - r.left, (list[0].y + list[1].y) / 2 - r.top);
    } else if (list.length === 1 && state.start) {
      var mx = e.clientX - state.start.x, my = e.clientY - state.start.y;
      if (Math.abs(mx) + Math.abs(my) > 6) state.start.moved = true;
      if (state.zoom > 1.001) {
        state.panX = state.start.panX + mx;
        state.panY = state.start.panY + my;
        layout();
      } else if (state.start.moved && onStage()) {
        // Dragged down, the photo follows: let go, it closes.
        state.dropY = my > Math.abs(mx) ? my : 0;
        layout();
      }
    }
  });
  function pointerEnd(e) {
    if (!state.pointers[e.pointerId]) return;
    delete state.pointers[e.pointerId];
    var left = pointerList();
    if (left.length === 1 && state.pinch) {
      // The pinch's other finger drags on from where it is.
      state.pinch = null;
      startDrag(left[0].x, left[0].y, true, null);
    }
    if (left.length > 0) return;
    state.pinch = null;
    var s = state.start;
    state.start = null;
    var dropped = state.dropY;
    if (dropped) {
      state.dropY = 0;
      layout();
    }
    // The end of a touch held on a still with motion: nothing else happens.
    if (state.held) return;
    if (!s || e.type === 'pointercancel') return;
    var gesture = s.moved ? classifyGesture(e.clientX - s.x, e.clientY - s.y, state.zoom > 1.001, stage.clientHeight)
                          : 'tap';
    if (gesture === 'next' || gesture === 'previous') {
      stopSlideshow();
      step(gesture === 'next' ? 1 : -1);
      return;
    }
    if (gesture === 'close' && dropped) {
      close();
      return;
    }
    if (gesture !== 'tap' || !s.point) return;
    if (!onImage(s.point)) { close(); return; }
    if (e.pointerType === 'touch') {
      var now = Date.now();
      if (isDoubleTap(state.lastTap, now)) {
        toggleZoom(s.point.x, s.point.y);
        now = 0;
      }
      state.lastTap = now;
    }
  }
  on(stage, 'pointerup', pointerEnd);
  on(stage, 'pointercancel', pointerEnd);
  // --- videos and motion ------------------------------------------------------------------
  //begin Media
  function stageVideo(className) {
    var v = document.createElement('video');
    v.className = className;
    v.playsInline = true;
    v.hidden = true;
    stage.appendChild(v);
    return v;
  }
  function clipElement() {
    if (clip) return clip;
    clip = stageVideo('clip');
    clip.controls = true;
    clip.preload = 'metadata';
    on(clip, 'error', function () {
      if (!isVideo(state.shown) || !clip.hasAttribute('src')) return;
      clip.hidden = true;
      message.hidden = false;
    });
    return clip;
  }
  function motionElement() {
    if (motion) return motion;
    // Muted, so the browser lets it play without a click (a hover is none).
    motion = stageVideo('motion');
    motion.muted = motion.defaultMuted = true;
    motion.preload = 'auto';
    motion.setAttribute('aria-hidden', 'true');
    on(motion, 'playing', function () { if (state.moving) motion.hidden = false; });
    on(motion, 'ended', stopMotion);
    motion.style.cssText = image.style.cssText;
    return motion;
  }
  function togglePlay() {
    if (!clip || clip.hidden) return;
    if (clip.paused || clip.ended) {
      var started = clip.play();
      if (started && started.catch) started.catch(function () {});
    } else {
      clip.pause();
    }
  }
  function playMotion() {
    if (state.shown < 0 || state.shown !== state.current || kindOf(state.shown) !== 'motion' || state.moving ||
        image.hidden) return;
    var m = motionElement();
    state.moving = true;
    if (live) live.setAttribute('aria-pressed', 'true');
    m.currentTime = 0;
    var started = m.play();
    if (started && started.catch) started.catch(stopMotion);
  }
  // Back to the still.
  function stopMotion() {
    state.moving = false;
    if (live) live.setAttribute('aria-pressed', 'false');
    if (!motion) return;
    motion.pause();
    motion.hidden = true;
    if (motion.readyState > 0) motion.currentTime = 0;
  }
  // The photo shown is left: its clip pauses and lets go of its file, its motion stops.
  function leaveMedia() {
    letGo();
    stopMotion();
    if (motion && motion.hasAttribute('src')) {
      motion.removeAttribute('src');
      motion.load();
    }
    if (clip && clip.hasAttribute('src')) {
      clip.pause();
      clip.removeAttribute('src');
      clip.load();
    }
  }
  function placeMedia(i, poster) {
    var kind = kindOf(i);
    if (live) live.hidden = kind !== 'motion';
    if (kind === 'motion') {
      var m = motionElement();
      m.src = links[i].getAttribute('data-motion');
    }
    if (kind !== 'video') {
      if (clip) clip.hidden = true;
      return;
    }
    var c = clipElement();
    if (poster) c.poster = poster; else c.removeAttribute('poster');
    c.setAttribute('aria-label', titleOf(i));
    c.src = links[i].href;
    c.hidden = false;
  }
  // A mouse over a still with motion plays it, unless the reader asks for less motion; a touch
  // held there shows no menu.
  var calm = window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)');
  // A touch held on the still plays its motion until it ends; a touch that moves is a swipe, a
  // second one a pinch. (The viewer's own handlers of these events run first.)
  function letGo() {
    if (state.hold) clearTimeout(state.hold.timer);
    state.hold = null;
    if (state.held) stopMotion();
    state.held = false;
  }
  on(stage, 'pointerdown', function (e) {
    letGo();
    if (e.pointerType === 'mouse' || kindOf(state.current) !== 'motion' || pointerList().length > 1 ||
        !onImage(stagePoint(e))) return;
    state.hold = {x: e.clientX, y: e.clientY, timer: setTimeout(function () { state.held = true; playMotion(); }, 300)};
  });
  on(stage, 'pointermove', function (e) {
    if (state.hold && !state.held && Math.abs(e.clientX - state.hold.x) + Math.abs(e.clientY - state.hold.y) > 6) letGo();
  });
  on(stage, 'pointerup', letGo);
  on(stage, 'pointercancel', letGo);
  on(image, 'pointerenter', function (e) {
    if (e.pointerType === 'mouse' && !state.start && !(calm && calm.matches)) playMotion();
  });
  on(image, 'pointerleave', function (e) {
    if (e.pointerType === 'mouse' && !state.held) stopMotion();
  });
  on(stage, 'contextmenu', function (e) {
    if (kindOf(state.current) === 'motion' && e.target === image) e.preventDefault();
  });
  if (live) on(live, 'click', function () { if (state.moving) stopMotion(); else playMotion(); });
  media = {place: placeMedia, leave: leaveMedia, toggle: togglePlay, play: playMotion, stop: stopMotion};
  //end Media

  on(window, 'resize', function () { if (state.current >= 0 && onStage()) layout(); });
  on(window, 'hashchange', sync);
  on(window, 'popstate', sync);
  sync();
})();
