// What reaches a coefficient field without the key filter: paste, undo and
// redo, a drop; and the decimal separator, which a change of the browser's
// language brings in.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  closeWindow, engine, field, openWindow, paste, retype, solutions, suite, text, waitForFocus,
} from './harness.mjs';

// WebKit's text fields hold at most 524,288 characters and cut a longer paste
// there; Chromium and Firefox take any length.
const longest = engine === 'webkit' ? 524_288 : (1 << 20) + 1;

suite();

test('paste, undo and redo act unfiltered; a pasted text that is no number leaves the coefficient stale', async () => {
  const w = await openWindow({ clipboard: true });
  const { page } = w;
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.type('-4');
  assert.equal(await solutions(page), 'Pas de Solutions !');
  await page.keyboard.press('Tab');
  // [what is done, a's text after, the solutions after]
  const steps = [
    ['paste "1e3" over the selected "0"', () => paste(page, '1e3'), '1e3', '0.06 et -0.06'],
    // The context menu's Undo and Redo cannot be driven in headless Chromium,
    // and Ctrl+Z is filtered: the editing commands behind them are.
    ['undo', () => page.evaluate(() => document.execCommand('undo')), '0', 'Pas de Solutions !'],
    ['redo', () => page.evaluate(() => document.execCommand('redo')), '1e3', '0.06 et -0.06'],
    // a stays 1000: were it 0, there would be no solution.
    ['paste "abc" over everything', async () => { await page.keyboard.press('Home'); await page.keyboard.press('Shift+End'); await paste(page, 'abc'); },
      'abc', '0.06 et -0.06'],
    ['paste " 25e-1 " over everything', async () => { await page.keyboard.press('Home'); await page.keyboard.press('Shift+End'); await paste(page, ' 25e-1 '); },
      ' 25e-1 ', '1.26 et -1.26'],
    // A megabyte of zeros before a 2 (in WebKit as many as its field holds):
    // read whole, as the desktop fields do.
    ['paste a megabyte over everything', async () => { await page.keyboard.press('Home'); await page.keyboard.press('Shift+End'); await paste(page, `${'0'.repeat(longest - 1)}2`); },
      `${'0'.repeat(longest - 1)}2`, '1.41 et -1.41'],
  ];
  for (const [what, act, after, shows] of steps) {
    await act();
    const a = await text(page, 'aEdit');
    assert.ok(a === after, `${what}: a shows "${a.slice(0, 20)}" (${a.length} characters)`);
    assert.equal(await solutions(page), shows, what);
  }
  await closeWindow(w);
});

// Drags the solutions field's whole text and drops it at the end of a field.
async function dragSolutionsTo(page, id) {
  const s = page.locator('#sEdit');
  await s.click({ clickCount: 3 });
  const from = await s.boundingBox();
  const to = await page.locator(`#${id}`).boundingBox();
  await page.mouse.move(from.x + 10, from.y + from.height / 2);
  await page.mouse.down();
  await page.mouse.move(to.x + to.width - 10, to.y + to.height / 2, { steps: 5 });
  await page.mouse.up();
  await waitForFocus(page, id);
}

// Chromium only: Firefox's BiDi and WebKit's WebDriver move the mouse without
// starting the browser's own drag and drop (measured: the focus stays in the
// solutions field, nothing is dropped). The page takes a drop as an input
// event like a paste's, which both engines' paste tests cover.
if (engine === 'chromium') test('a drop inserts its text unfiltered, and the field is solved again', async () => {
  const w = await openWindow();
  const { page } = w;
  await page.keyboard.press('Tab');
  await page.keyboard.type('4');
  await page.keyboard.press('Tab');
  await page.keyboard.type('-8');
  assert.equal(await solutions(page), '2.00');
  // "2.00" dropped on a's "0". Whether it goes after the "0" or over it (the
  // drop gives a the focus, which selects its text) is the browser's and the
  // program's business: a is 2 either way.
  await dragSolutionsTo(page, 'aEdit');
  assert.match(await text(page, 'aEdit'), /^0?2\.00$/);
  assert.equal(await solutions(page), '1.24 et -3.24');  // 2x² + 4x - 8 = 0
  // A sentence dropped on b goes in with its letters, and leaves b stale.
  await page.keyboard.press('Tab');
  await page.keyboard.type('0');
  await page.keyboard.press('Tab');
  await page.keyboard.type('8');
  assert.equal(await solutions(page), 'Pas de Solutions réelles');  // 2x² + 8 = 0
  await dragSolutionsTo(page, 'bEdit');
  assert.match(await text(page, 'bEdit'), /^0?Pas de Solutions réelles$/);
  assert.equal(await solutions(page), 'Pas de Solutions réelles');
  await closeWindow(w);
});

test('the decimal separator: "." at start, the language\'s after a languagechange', async () => {
  const w = await openWindow({ locale: 'fr-FR' });
  const { page } = w;
  assert.equal(await page.evaluate(() => navigator.language), 'fr-FR');
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.type('-5');
  await page.keyboard.press('Shift+Tab');
  // The window starts with ".", whatever the language: "," is filtered, "."
  // converts and the solutions print with ".".
  await page.keyboard.type('2,5');
  assert.deepEqual(await field(page, 'bEdit'), { text: '25', start: 2, end: 2, focused: true });
  assert.equal(await solutions(page), '0.20');
  await retype(page, '2.5');
  assert.equal(await solutions(page), '2.00');

  // Headless Chromium never fires languagechange itself.
  await page.evaluate(() => window.dispatchEvent(new Event('languagechange')));
  assert.equal(await solutions(page), '2.00', 'nothing is solved again when the separator changes');
  // Now "," is typed and converts, with "." still typed but no number.
  for (const [typed, shows] of [['2,5', '2,00'], ['2.5', '2,50'], ['4,', '1,25'], [',', 'Pas de Solutions !']]) {
    await retype(page, typed);
    assert.equal(await text(page, 'bEdit'), typed);
    assert.equal(await solutions(page), shows, `b "${typed}"`);
  }
  await closeWindow(w);
});
