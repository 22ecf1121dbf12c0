// The pure functions of the gallery page's script (src/gallery/web/gallery.js), which Node.js
// loads as a module: node --test tests/gallery/web/gallery.test.js
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');

const script = require(process.env.LORVANE_GALLERY_SCRIPT ||
                       path.join(__dirname, '../../../src/gallery/web/gallery.js'));

// Each case: what, the function's arguments, what it gives.
function table(name, fn, cases) {
  for (const [what, args, expected] of cases) {
    test(name + ': ' + what, () => assert.deepStrictEqual(fn(...args), expected));
  }
}

// The date as the ICU writes it in the language, with the words the viewer asks for (the ICU's
// spaces differ between its versions).
function dateOn(lang, year, month, day, hour, minute) {
  return new Intl.DateTimeFormat(lang, {year: 'numeric', month: 'long', day: 'numeric', hour: 'numeric',
                                        minute: '2-digit', timeZone: 'UTC'})
      .format(Date.UTC(year, month, day, hour, minute));
}
function dateText(lang, hour, minute) { return dateOn(lang, 2015, 3, 29, hour, minute); }

test('readableDate: the words asked for', () => assert.match(dateText('en', 14, 33), /^April 29, 2015.*2:33.PM$/));
table('readableDate', script.readableDate, [
  ['an EXIF date in English', ['2015:04:29 14:33:31', 'en'], dateText('en', 14, 33)],
  ['the caption\'s date in Japanese', ['2015-04-29 14:33', 'ja'], dateText('ja', 14, 33)],
  // The time as it was where the photo was taken, whatever the reader's zone.
  ['a date with its offset', ['2015:04:29 23:10:00 +09:00', 'en'], dateText('en', 23, 10)],
  ['a date west of Greenwich', ['2015:04:29 23:10:00 -05:30', 'en'], dateText('en', 23, 10)],
  ['a date in UTC', ['2015:04:29 23:10:00Z', 'en'], dateText('en', 23, 10)],
  ['a text that is no date', ['last summer', 'en'], 'last summer'],
  ['a month that does not exist', ['2015:13:01 10:00', 'en'], '2015:13:01 10:00'],
  ['30 February', ['2015:02:30 10:00:00', 'en'], '2015:02:30 10:00:00'],
  ['25 o\'clock', ['2015:04:29 25:10', 'en'], '2015:04:29 25:10'],
  ['a leap day', ['2016:02:29 10:00', 'en'], dateOn('en', 2016, 1, 29, 10, 0)],
  ['a language no one speaks', ['2015:04:29 14:33', 'not a language!'], '2015:04:29 14:33'],
  ['nothing', ['', 'en'], ''],
]);

table('captionText', script.captionText, [
  ['the name alone', ['a.jpg', '', 'n', 'en'], 'a.jpg'],
  // The name line is the image's name already; the size is kept on one line.
  ['name, size and bytes', ['a.jpg', 'a.jpg\n1500 × 1000\n412 KB\n', 'nsb', 'en'],
   'a.jpg · 1500\u00A0×\u00A01000 · 412\u00A0KB'],
  // (A date line that is no date, so the case does not depend on the date texts of the ICU.)
  ['the size with its date', ['a.jpg', '1500 × 1000\nlast summer\n412 KB\n', 'sb', 'en'],
   'a.jpg · 1500\u00A0×\u00A01000 · last summer · 412\u00A0KB'],
  ['the size without a date', ['a.jpg', '1500 × 1000\n412 KB\n', 'sb', 'en'],
   'a.jpg · 1500\u00A0×\u00A01000 · 412\u00A0KB'],
  ['more lines than fields', ['a.jpg', 'x\ny\nz\n', 'b', 'en'], 'a.jpg · x'],
]);

table('fileOf', script.fileOf, [
  ['a path', ['display/a%20b.jpg'], 'a%20b.jpg'],
  ['a name alone', ['a.jpg'], 'a.jpg'],
  ['an address', ['file:///album/thumbnail/a.jpg'], 'a.jpg'],
]);

table('thumbChoice', script.thumbChoice, [
  ['a thumbnail with its 2x', ['a.jpg', 240, '2x/a.jpg', 480, 262.3],
   {sizes: 'auto, 263px', srcset: 'a.jpg 240w, 2x/a.jpg 480w'}],
  ['a small photo without a 2x', ['a.jpg', 240, '2x/a.jpg', 0, 120],
   {sizes: 'auto, 120px', srcset: 'a.jpg 240w'}],
  ['a 2x no wider than the thumbnail', ['a.jpg', 240, '2x/a.jpg', 240, 100],
   {sizes: 'auto, 100px', srcset: 'a.jpg 240w'}],
  ['a panorama capped', ['w.jpg', 600, '2x/w.jpg', 1200, 908],
   {sizes: 'auto, 908px', srcset: 'w.jpg 600w, 2x/w.jpg 1200w'}],
]);

const keys = ['photo01.jpg', 'a%26b%20%3Cc%3E.jpg', '%E5%86%99%E7%9C%9F.jpg'];
table('keyIndex', script.keyIndex, [
  ['a plain name', [keys, 'photo01.jpg'], 0],
  ['an encoded name as written', [keys, 'a%26b%20%3Cc%3E.jpg'], 1],
  ['the same name encoded otherwise', [keys, 'a%26b %3Cc%3E.jpg'], 1],
  ['Japanese as the browser leaves it', [keys, '写真.jpg'], 2],
  ['a broken encoding', [keys, '%E5%86'], -1],
  ['no name', [keys, ''], -1],
  ['a name not on the page', [keys, 'photo02.jpg'], -1],
]);

table('sizeOf', script.sizeOf, [
  ['the page writer\'s display box', ['2000x1250'], {w: 2000, h: 1250}],
  ['a caption\'s size line', ['1500 × 1000'], {w: 1500, h: 1000}],
  ['a size of nothing', ['0x1250'], null],
  ['a name', ['a.jpg'], null],
  ['a size in a longer line', ['photo 1 × 1.jpg'], null],
  ['no text', [undefined], null],
]);

const box = {w: 2000, h: 1250};
table('displaySize', script.displaySize, [
  ['a large photo fills the box\'s width', [box, 1.6, {w: 4000, h: 2500}, 1], {w: 2000, h: 1250}],
  ['a portrait photo fills its height', [box, 0.75, {w: 3000, h: 4000}, 1], {w: 938, h: 1250}],
  ['a small photo is not enlarged', [box, 1.5, {w: 900, h: 600}, 1], {w: 900, h: 600}],
  ['in CSS pixels at the screen\'s density', [box, 1.5, {w: 900, h: 600}, 3], {w: 300, h: 200}],
  // Without the picture's size, its shape in the box: a photo larger than the box.
  ['the shape alone', [box, 2, null, 2], {w: 1000, h: 500}],
  ['a tall shape alone', [box, 0.5, null, 1], {w: 625, h: 1250}],
]);

table('clampZoom', script.clampZoom, [
  ['within', [2], 2],
  ['never below the fit', [0.5], 1],
  // A pinch reaches 4 times the fitted photo.
  ['never past the most', [9], 4],
]);

table('doubleTapZoom', script.doubleTapZoom, [
  ['to the photo\'s own pixels', [0.5], 2],
  // On a phone the display image is often about the stage's size: it still zooms.
  ['a photo shown at its own pixels', [1], 2.5],
  ['own pixels hardly larger', [0.8], 2.5],
  ['own pixels past the most', [0.1], 4],
]);

table('isDoubleTap', script.isDoubleTap, [
  ['soon', [1000, 1250], true],
  ['too late', [1000, 1400], false],
  ['no tap before', [0, 1000], false],
]);

table('classifyGesture', script.classifyGesture, [
  ['a tap', [3, -2, false, 800], 'tap'],
  ['a tap on a zoomed photo', [3, 3, true, 800], 'tap'],
  ['a swipe to the left', [-120, 10, false, 800], 'next'],
  ['a swipe to the right', [90, -20, false, 800], 'previous'],
  ['a drag down', [10, 200, false, 800], 'close'],
  ['a drag down too short', [0, 50, false, 800], ''],
  ['a drag up', [0, -200, false, 800], ''],
  ['a drag down mostly sideways', [150, 120, false, 800], 'previous'],
  // The zoomed photo is panned, never stepped nor closed.
  ['a pan to the left', [-120, 0, true, 800], ''],
  ['a pan down', [0, 300, true, 800], ''],
]);
