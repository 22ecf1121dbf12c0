(function () {
  'use strict';
  var links = Array.prototype.slice.call(document.querySelectorAll('.grid a.photo'));
  var viewer = document.getElementById('viewer');
  if (!links.length || !viewer) return;
  // Made here: an image without an address is no valid element of the page itself.
  var image = document.createElement('img');
  image.id = 'viewer-image';
  image.alt = '';
  viewer.querySelector('.stage').appendChild(image);
  var caption = document.getElementById('viewer-caption');
  var prev = document.getElementById('viewer-prev');
  var next = document.getElementById('viewer-next');
  var closeButton = document.getElementById('viewer-close');
  var original = document.getElementById('viewer-original');
  var current = -1;
  var pushed = false;

  function decoded(text) {
    try { return decodeURIComponent(text); } catch (e) { return text; }
  }
  function key(i) { return links[i].getAttribute('data-key'); }
  function indexOfHash() {
    var hash = location.hash.slice(1);
    if (!hash) return -1;
    for (var i = 0; i < links.length; i++)
      if (key(i) === hash || decoded(key(i)) === decoded(hash)) return i;
    return -1;
  }
  function preload(i) {
    if (i < 0 || i >= links.length) return;
    var im = new Image();
    im.src = links[i].href;
  }
  function show(i) {
    var a = links[i];
    var opening = current < 0;
    current = i;
    image.src = a.href;
    image.alt = a.getAttribute('data-name');
    var parts = [];
    ['data-name', 'data-size', 'data-date', 'data-bytes'].forEach(function (name) {
      var value = a.getAttribute(name);
      if (value) parts.push(value);
    });
    caption.textContent = parts.join(' \u00B7 ');
    var copy = a.getAttribute('data-original');
    if (copy) {
      original.href = copy;
      original.hidden = false;
    } else {
      original.hidden = true;
    }
    prev.disabled = i === 0;
    next.disabled = i === links.length - 1;
    viewer.hidden = false;
    document.documentElement.classList.add('viewing');
    preload(i + 1);
    preload(i - 1);
    if (opening) closeButton.focus();
  }
  function hide() {
    if (current < 0) return;
    var a = links[current];
    current = -1;
    viewer.hidden = true;
    image.removeAttribute('src');
    document.documentElement.classList.remove('viewing');
    a.focus();
    a.scrollIntoView({block: 'nearest'});
  }
  function sync() {
    var i = indexOfHash();
    if (i >= 0) show(i); else hide();
  }
  function open(i) {
    if (indexOfHash() === i) { show(i); return; }
    pushed = true;
    location.hash = key(i);
  }
  function step(by) {
    var i = current + by;
    if (current < 0 || i < 0 || i >= links.length) return;
    history.replaceState(history.state, '', '#' + key(i));
    show(i);
  }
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

  links.forEach(function (a, i) {
    a.addEventListener('click', function (e) {
      if (e.button !== 0 || e.ctrlKey || e.metaKey || e.shiftKey || e.altKey) return;
      e.preventDefault();
      open(i);
    });
  });
  prev.addEventListener('click', function () { step(-1); });
  next.addEventListener('click', function () { step(1); });
  closeButton.addEventListener('click', close);
  document.addEventListener('keydown', function (e) {
    if (current < 0) return;
    if (e.key === 'ArrowRight') { step(1); e.preventDefault(); }
    else if (e.key === 'ArrowLeft') { step(-1); e.preventDefault(); }
    else if (e.key === 'Escape') { close(); e.preventDefault(); }
  });
  var touchX = null, touchY = null;
  viewer.addEventListener('touchstart', function (e) {
    if (e.touches.length !== 1) { touchX = null; return; }
    touchX = e.touches[0].clientX;
    touchY = e.touches[0].clientY;
  }, {passive: true});
  viewer.addEventListener('touchend', function (e) {
    if (touchX === null) return;
    var dx = e.changedTouches[0].clientX - touchX;
    var dy = e.changedTouches[0].clientY - touchY;
    touchX = null;
    if (Math.abs(dx) > 40 && Math.abs(dx) > Math.abs(dy)) step(dx < 0 ? 1 : -1);
  });
  window.addEventListener('hashchange', sync);
  window.addEventListener('popstate', sync);
  sync();
})();
