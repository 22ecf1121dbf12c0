// The gallery page's viewer: plain JavaScript, no network, works from file://.
// The address fragment names the photo shown, so a photo can be linked and the browser's Back
// closes the viewer: opening pushes one history entry, stepping replaces it, closing goes back.
// A video's cell links its clip and names its poster (data-kind=video, data-poster): the viewer
// shows the poster and plays the clip when asked, never with sound on its own. A still with
// motion (data-kind=motion, data-motion) plays its motion, muted, over the still while it is
// held or hovered or its LIVE button is pressed. The part that plays them is marked below: a
// page without videos and motions is carried without it.
(function () {
  'use strict';
  var grid = document.querySelector('.grid');
  var links = Array.prototype.slice.call(document.querySelectorAll('.grid a'));
  var viewer = document.getElementById('viewer');
  if (!links.length || !viewer) return;
  var captionFields = grid.getAttribute('data-caption') || '';
  var thumbs2x = grid.getAttribute('data-thumbs2x');
  var originals = grid.getAttribute('data-originals');

  // The page writes the high-density choice out for the cells of the first screens; the others
  // get theirs here as they come near, not all at once (each srcset costs the page a task),
  // from the rows' shape: twice the width unless the page says otherwise.
  var rowHeight = +grid.getAttribute('data-row') || 150;
  var narrow = 3 * rowHeight + 32;
  function giveSrcset(a) {
    var img = a.firstElementChild;
    if (!img || img.hasAttribute('srcset')) return;
    var shape = parseFloat(a.parentNode.style.getPropertyValue('--r')) || 1;
    var width = Math.round(shape * rowHeight);
    var w2 = img.hasAttribute('data-w2') ? +img.getAttribute('data-w2') : 2 * width;
    var src = img.getAttribute('src');
    img.sizes = '(max-width:' + narrow + 'px) ' + Math.round(100 * shape / 3) + 'vw, ' + width + 'px';
    img.srcset = src + ' ' + width + 'w' + (w2 > width ? ', ' + thumbs2x + fileOf(src) + ' ' + w2 + 'w' : '');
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
        giveSrcset(e.target);
      });
    }, {rootMargin: '3000px 0px'});
    later.forEach(function (a) { near.observe(a); });
  } else {
    later.forEach(giveSrcset);
  }
  function fileOf(url) { return url.slice(url.lastIndexOf('/') + 1); }
  var stage = viewer.querySelector('.stage');
  // Made here: an image without an address is no valid element of the page itself.
  var image = document.createElement('img');
  image.id = 'viewer-image';
  image.alt = '';
  image.draggable = false;
  stage.appendChild(image);
  var caption = document.getElementById('viewer-caption');
  var counter = document.getElementById('viewer-counter');
  var message = document.getElementById('viewer-message');
  var prev = document.getElementById('viewer-prev');
  var next = document.getElementById('viewer-next');
  var play = document.getElementById('viewer-play');
  var full = document.getElementById('viewer-fullscreen');
  var closeButton = document.getElementById('viewer-close');
  var original = document.getElementById('viewer-original');
  // On a page with a still's motion only.
  var live = document.getElementById('viewer-live');
  var behind = Array.prototype.filter.call(document.body.children, function (e) {
    return e !== viewer && e.tagName !== 'SCRIPT';
  });
  var current = -1;   // the photo asked for
  var shown = -1;     // the photo whose image is on the stage
  var pushed = false;
  var loader = null;  // the image being loaded for the photo asked for
  var slideshow = 0;  // the timer of the running slideshow
  var SLIDE_MS = 4000;
  // The part that plays videos and motions, on a page that has them (below).
  var media = null;
  // The video elements of a video's clip and of a still's motion over it, made when first needed.
  var clip = null, motion = null;
  // The motion is playing; a touch on a still with motion that may be held ({x, y, timer}); the
  // touch was held long enough, so its end is no tap.
  var moving = false, hold = null, held = false;

  // --- the photo's texts ---------------------------------------------------------------
  // "2015:04:29 14:33:31" or the caption's "2015-04-29 14:33" (with "+09:00" when the camera
  // wrote its offset) in the page's language; the text as written when it is no such date.
  function readableDate(text) {
    var m = /^(\d{4})[:-](\d\d)[:-](\d\d) (\d\d):(\d\d)(?::(\d\d))?(?: ?([+-]\d\d:\d\d|Z))?$/.exec(text || '');
    if (!m || typeof Intl === 'undefined') return text;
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
      return new Intl.DateTimeFormat(document.documentElement.lang || undefined, options).format(date);
    } catch (e) {
      return text;
    }
  }
  // The file name, which the address names; the caption, the photo's own where it has one.
  function nameOf(i) {
    var img = links[i].firstElementChild;
    return img.getAttribute('data-name') || img.alt;
  }
  function captionOf(i) { return links[i].firstElementChild.alt; }
  function kindOf(i) { return links[i].getAttribute('data-kind') || ''; }
  function isVideo(i) { return i >= 0 && kindOf(i) === 'video'; }
  // The picture the viewer shows: a video's poster, else what the cell links.
  function imageOf(i) { return links[i].getAttribute('data-poster') || links[i].href; }
  // The photo's caption or name, and the cell's caption lines as the page shows them: the size
  // with the date taken when there is one, the bytes.
  function describe(i) {
    var p = links[i].nextElementSibling;
    var lines = p ? p.textContent.replace(/\n$/, '').split('\n') : [];
    var parts = [captionOf(i)];
    for (var k = 0, field = 0; k < lines.length && field < captionFields.length; k++, field++) {
      var kind = captionFields[field];
      if (kind === 'n') continue;
      // A size or a date is not broken across lines.
      parts.push(lines[k].replace(/ /g, '\u00A0'));
      if (kind === 's' && k + 1 < lines.length && lines.length > captionFields.length) {
        parts.push(readableDate(lines[++k]).replace(/ /g, '\u00A0'));
      }
    }
    return parts.join(' \u00B7 ');
  }
  function originalOf(i) {
    var a = links[i];
    if (a.hasAttribute('data-original')) return a.getAttribute('data-original');
    return originals === null ? '' : originals + fileOf(a.getAttribute('href'));
  }

  // --- zoom and pan ----------------------------------------------------------------------
  // The photo at its display image's pixels on this screen is the most it is enlarged; fitted
  // into the stage it is never larger than that.
  var fit = 1, zoom = 1, panX = 0, panY = 0;
  function natural() {
    var density = window.devicePixelRatio || 1;
    return {w: (image.naturalWidth || 1) / density, h: (image.naturalHeight || 1) / density};
  }
  function layout() {
    var n = natural(), sw = stage.clientWidth, sh = stage.clientHeight;
    fit = Math.min(1, sw / n.w, sh / n.h);
    var w = n.w * fit * zoom, h = n.h * fit * zoom;
    panX = w <= sw ? (sw - w) / 2 : Math.min(0, Math.max(sw - w, panX));
    panY = h <= sh ? (sh - h) / 2 : Math.min(0, Math.max(sh - h, panY));
    image.style.width = w + 'px';
    image.style.height = h + 'px';
    image.style.transform = 'translate(' + panX + 'px,' + panY + 'px)';
    if (motion) motion.style.cssText = image.style.cssText;
    viewer.classList.toggle('zoomed', zoom > 1.001);
  }
  function maxZoom() { return 1 / fit; }
  // Zooms to the factor, keeping the photo's point under (x, y) of the stage in place.
  function zoomTo(factor, x, y) {
    // A clip is not zoomed: the style sheet fits it into the stage.
    if (image.hidden) return;
    factor = Math.max(1, Math.min(maxZoom(), factor));
    var n = natural();
    var oldW = n.w * fit * zoom;
    var newW = n.w * fit * factor;
    if (x === undefined) { x = stage.clientWidth / 2; y = stage.clientHeight / 2; }
    panX = x - (x - panX) * newW / oldW;
    panY = y - (y - panY) * newW / oldW;
    zoom = factor;
    layout();
  }
  function toggleZoom(x, y) { zoomTo(zoom > 1.001 ? 1 : maxZoom(), x, y); }
  function stagePoint(e) {
    var r = stage.getBoundingClientRect();
    return {x: e.clientX - r.left, y: e.clientY - r.top};
  }
  function onImage(p) {
    var w = parseFloat(image.style.width) || 0, h = parseFloat(image.style.height) || 0;
    return p.x >= panX && p.x <= panX + w && p.y >= panY && p.y <= panY + h;
  }

  // --- showing a photo -------------------------------------------------------------------
  function setControls(i) {
    prev.disabled = i === 0;
    next.disabled = i === links.length - 1;
  }
  // ok: the picture loaded (a video's poster: the clip may still play).
  function place(i, ok) {
    shown = i;
    viewer.classList.remove('loading');
    message.hidden = ok || isVideo(i);
    image.hidden = !ok || isVideo(i);
    if (media) media.place(i, ok ? image.src : '');
    image.alt = captionOf(i);
    caption.textContent = describe(i);
    counter.textContent = (i + 1) + ' / ' + links.length;
    var copy = originalOf(i);
    if (copy) {
      original.href = copy;
      original.hidden = false;
    } else {
      original.hidden = true;
    }
    zoom = 1;
    if (ok) layout();
    fillInfo();
    if (slideshow) planSlide();
  }
  function preload(i) {
    if (i < 0 || i >= links.length) return;
    var im = new Image();
    im.src = imageOf(i);
  }
  function show(i) {
    var opening = current < 0;
    if (media && i !== current) media.leave();
    current = i;
    setControls(i);
    if (opening) {
      viewer.hidden = false;
      document.documentElement.classList.add('viewing');
      behind.forEach(function (e) { e.inert = true; e.setAttribute('aria-hidden', 'true'); });
      stage.focus();
    }
    // The photo shown stays, with its caption and counter, until the next one is there.
    viewer.classList.add('loading');
    var im = new Image();
    loader = im;
    im.onload = function () {
      if (loader !== im) return;
      loader = null;
      image.src = im.src;
      place(i, true);
    };
    im.onerror = function () {
      if (loader !== im) return;
      loader = null;
      image.removeAttribute('src');
      place(i, false);
    };
    im.src = imageOf(i);
    preload(i + 1);
    preload(i - 1);
  }
  function hide() {
    if (current < 0) return;
    var a = links[current];
    stopSlideshow();
    if (media) media.leave();
    if (clip) clip.hidden = true;
    if (fullscreenElement()) exitFullscreen();
    current = shown = -1;
    loader = null;
    viewer.hidden = true;
    viewer.classList.remove('loading', 'zoomed');
    image.removeAttribute('src');
    document.documentElement.classList.remove('viewing');
    behind.forEach(function (e) { e.inert = false; e.removeAttribute('aria-hidden'); });
    a.focus();
    a.scrollIntoView({block: 'nearest'});
  }

  // --- the address ---------------------------------------------------------------------
  function decoded(text) {
    try { return decodeURIComponent(text); } catch (e) { return text; }
  }
  var keys = links.map(function (a, i) { return encodeURIComponent(nameOf(i)); });
  function key(i) { return keys[i]; }
  function indexOfHash() {
    var hash = location.hash.slice(1);
    if (!hash) return -1;
    for (var i = 0; i < links.length; i++)
      if (key(i) === hash || decoded(key(i)) === decoded(hash)) return i;
    return -1;
  }
  function sync() {
    var i = indexOfHash();
    if (i >= 0) { if (i !== current) show(i); } else hide();
  }
  function open(i) {
    if (indexOfHash() === i) { show(i); return; }
    pushed = true;
    location.hash = key(i);
  }
  function go(i) {
    if (current < 0 || i < 0 || i >= links.length || i === current) return false;
    // From the page's own address: a relative one would resolve against the base.
    history.replaceState(history.state, '', location.pathname + location.search + '#' + key(i));
    show(i);
    return true;
  }
  function step(by) { return go(current + by); }
  function close() {
    if (current < 0) return;
    if (pushed) {
      pushed = false;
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
  var info = document.getElementById('viewer-info');
  var infoButton = document.getElementById('viewer-info-button');
  var factsUrl = grid.getAttribute('data-camera');
  var facts = null; // the list once read; false when it cannot be
  window.lorvaneCameraFacts = function (list) {
    facts = Array.isArray(list) ? list : false;
    fillInfo();
  };
  function readFacts() {
    if (facts !== null || document.getElementById('viewer-facts')) return;
    var script = document.createElement('script');
    script.id = 'viewer-facts';
    script.src = factsUrl;
    script.onerror = function () { facts = false; fillInfo(); };
    document.head.appendChild(script);
  }
  function fillInfo() {
    if (info.hidden || shown < 0) return;
    var photo = facts && facts[shown];
    var rows = info.querySelectorAll('dl > div');
    var any = false;
    for (var k = 0; k < rows.length; k++) {
      var text = (photo && typeof photo[k] === 'string') ? photo[k] : '';
      rows[k].lastElementChild.textContent = text;
      rows[k].hidden = !text;
      any = any || !!text;
    }
    // "No information" once the facts are read (or cannot be) and this photo has none.
    info.lastElementChild.hidden = any || facts === null;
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
    if (shown >= 0 && !image.hidden) layout();
  }
  if (!factsUrl) infoButton.hidden = true;

  // --- slideshow and full screen ---------------------------------------------------------
  function planSlide() {
    clearTimeout(slideshow);
    slideshow = setTimeout(function () {
      // A clip someone plays is not cut short: the slideshow goes on after it.
      if (clip && !clip.hidden && !clip.paused && !clip.ended) { planSlide(); return; }
      if (current >= links.length - 1 || !step(1)) stopSlideshow();
    }, SLIDE_MS);
  }
  function startSlideshow() {
    if (current >= links.length - 1) return;
    play.setAttribute('aria-pressed', 'true');
    viewer.classList.add('playing');
    slideshow = -1;
    planSlide();
  }
  function stopSlideshow() {
    if (!slideshow) return;
    clearTimeout(slideshow);
    slideshow = 0;
    play.setAttribute('aria-pressed', 'false');
    viewer.classList.remove('playing');
  }
  function toggleSlideshow() { if (slideshow) stopSlideshow(); else startSlideshow(); }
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
  links.forEach(function (a, i) {
    a.addEventListener('click', function (e) {
      if (e.button !== 0 || e.ctrlKey || e.metaKey || e.shiftKey || e.altKey) return;
      e.preventDefault();
      open(i);
    });
  });
  prev.addEventListener('click', function () { stopSlideshow(); step(-1); });
  next.addEventListener('click', function () { stopSlideshow(); step(1); });
  play.addEventListener('click', toggleSlideshow);
  full.addEventListener('click', toggleFullscreen);
  infoButton.addEventListener('click', toggleInfo);
  closeButton.addEventListener('click', close);
  document.addEventListener('keydown', function (e) {
    if (current < 0 || e.ctrlKey || e.metaKey || e.altKey) return;
    var k = e.key;
    // A key ends the slideshow; P starts and ends it.
    if (k === 'p' || k === 'P') { toggleSlideshow(); e.preventDefault(); return; }
    if (k !== 'Tab' && k !== 'Shift') stopSlideshow();
    var onButton = document.activeElement && /^(BUTTON|A)$/.test(document.activeElement.tagName);
    if (k === ' ' && isVideo(current) && !onButton) {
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
    else if (k === '+' || k === '=') zoomTo(zoom * 1.5);
    else if (k === '-') zoomTo(zoom / 1.5);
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
    if (image.hidden || !image.src) return;
    e.preventDefault();
    var p = stagePoint(e);
    zoomTo(zoom * Math.pow(1.0015, -e.deltaY), p.x, p.y);
  }, {passive: false});
  stage.addEventListener('dblclick', function (e) {
    var p = stagePoint(e);
    if (onImage(p)) toggleZoom(p.x, p.y);
  });

  // Pointers: one drags a zoomed photo or swipes to the next; two pinch; a tap on the margin
  // closes; two taps on the photo zoom. A clip's own controls take the pointers on it.
  var pointers = {}, start = null, pinch = null, lastTap = 0;
  function pointerList() { return Object.keys(pointers).map(function (id) { return pointers[id]; }); }
  stage.addEventListener('pointerdown', function (e) {
    if (e.button !== 0 || (clip && e.target === clip)) return;
    pointers[e.pointerId] = {x: e.clientX, y: e.clientY};
    if (stage.setPointerCapture) stage.setPointerCapture(e.pointerId);
    var list = pointerList();
    if (list.length === 1) {
      start = {x: e.clientX, y: e.clientY, panX: panX, panY: panY, moved: false, point: stagePoint(e)};
    } else if (list.length === 2) {
      var dx = list[0].x - list[1].x, dy = list[0].y - list[1].y;
      pinch = {distance: Math.sqrt(dx * dx + dy * dy) || 1, zoom: zoom};
      if (start) start.moved = true;
    }
  });
  stage.addEventListener('pointermove', function (e) {
    if (!pointers[e.pointerId]) return;
    pointers[e.pointerId] = {x: e.clientX, y: e.clientY};
    var list = pointerList();
    if (list.length === 2 && pinch) {
      var dx = list[0].x - list[1].x, dy = list[0].y - list[1].y;
      var r = stage.getBoundingClientRect();
      zoomTo(pinch.zoom * Math.sqrt(dx * dx + dy * dy) / pinch.distance,
             (list[0].x + list[1].x) / 2 - r.left, (list[0].y + list[1].y) / 2 - r.top);
    } else if (list.length === 1 && start) {
      var mx = e.clientX - start.x, my = e.clientY - start.y;
      if (Math.abs(mx) + Math.abs(my) > 6) start.moved = true;
      if (zoom > 1.001) {
        panX = start.panX + mx;
        panY = start.panY + my;
        layout();
      }
    }
  });
  function pointerEnd(e) {
    if (!pointers[e.pointerId]) return;
    delete pointers[e.pointerId];
    if (pointerList().length > 0) return;
    pinch = null;
    var s = start;
    start = null;
    // The end of a touch held on a still with motion: nothing else happens.
    if (held) return;
    if (!s || e.type === 'pointercancel') return;
    var mx = e.clientX - s.x, my = e.clientY - s.y;
    if (s.moved) {
      // A swipe across an unzoomed photo steps.
      if (zoom <= 1.001 && Math.abs(mx) > 40 && Math.abs(mx) > Math.abs(my)) {
        stopSlideshow();
        step(mx < 0 ? 1 : -1);
      }
      return;
    }
    if (!onImage(s.point)) { close(); return; }
    if (e.pointerType === 'touch') {
      var now = Date.now();
      if (now - lastTap < 350) { toggleZoom(s.point.x, s.point.y); lastTap = 0; } else lastTap = now;
    }
  }
  stage.addEventListener('pointerup', pointerEnd);
  stage.addEventListener('pointercancel', pointerEnd);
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
    clip.addEventListener('error', function () {
      if (!isVideo(shown) || !clip.hasAttribute('src')) return;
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
    motion.addEventListener('playing', function () { if (moving) motion.hidden = false; });
    motion.addEventListener('ended', stopMotion);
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
    if (shown < 0 || kindOf(shown) !== 'motion' || moving || image.hidden) return;
    var m = motionElement();
    moving = true;
    if (live) live.setAttribute('aria-pressed', 'true');
    m.currentTime = 0;
    var started = m.play();
    if (started && started.catch) started.catch(stopMotion);
  }
  // Back to the still.
  function stopMotion() {
    moving = false;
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
    c.setAttribute('aria-label', captionOf(i));
    c.src = links[i].href;
    c.hidden = false;
  }
  // A mouse over a still with motion plays it, unless the reader asks for less motion; a touch
  // held there shows no menu.
  var calm = window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)');
  // A touch held on the still plays its motion until it ends; a touch that moves is a swipe, a
  // second one a pinch. (The viewer's own handlers of these events run first.)
  function letGo() {
    if (hold) clearTimeout(hold.timer);
    hold = null;
    if (held) stopMotion();
    held = false;
  }
  stage.addEventListener('pointerdown', function (e) {
    letGo();
    if (e.pointerType === 'mouse' || kindOf(current) !== 'motion' || pointerList().length > 1 ||
        !onImage(stagePoint(e))) return;
    hold = {x: e.clientX, y: e.clientY, timer: setTimeout(function () { held = true; playMotion(); }, 300)};
  });
  stage.addEventListener('pointermove', function (e) {
    if (hold && !held && Math.abs(e.clientX - hold.x) + Math.abs(e.clientY - hold.y) > 6) letGo();
  });
  stage.addEventListener('pointerup', letGo);
  stage.addEventListener('pointercancel', letGo);
  image.addEventListener('pointerenter', function (e) {
    if (e.pointerType === 'mouse' && !start && !(calm && calm.matches)) playMotion();
  });
  image.addEventListener('pointerleave', function (e) {
    if (e.pointerType === 'mouse' && !held) stopMotion();
  });
  stage.addEventListener('contextmenu', function (e) {
    if (kindOf(current) === 'motion' && e.target === image) e.preventDefault();
  });
  if (live) live.addEventListener('click', function () { if (moving) stopMotion(); else playMotion(); });
  media = {place: placeMedia, leave: leaveMedia, toggle: togglePlay, play: playMotion, stop: stopMotion};
  //end Media

  window.addEventListener('resize', function () { if (shown >= 0 && !image.hidden) layout(); });
  window.addEventListener('hashchange', sync);
  window.addEventListener('popstate', sync);
  sync();
})();
