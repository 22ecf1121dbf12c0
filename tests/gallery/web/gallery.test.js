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
