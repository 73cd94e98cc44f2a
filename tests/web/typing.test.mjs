// The window at start, the key filter of the coefficient fields, and the
// solutions that a sequence of edits gives, typed with real key events.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  clipboard, closeWindow, engine, errorBox, field, openWindow, paste, retype, setClipboard, solutions, suite,
  text, waitForBoxClosed, waitForFocus, waitForSolutions,
} from './harness.mjs';

suite();

async function assertStart(page, when) {
  assert.deepEqual(await field(page, 'aEdit'), { text: '0', start: 0, end: 1, focused: true }, `${when}: a`);
  assert.equal(await text(page, 'bEdit'), '0', `${when}: b`);
  assert.equal(await text(page, 'cEdit'), '0', `${when}: c`);
  assert.equal(await solutions(page), '', `${when}: solutions`);
}

test('at start: the title, French, "0" in a, b and c, no solutions, a focused with its "0" selected', async () => {
  const w = await openWindow();
  const { page } = w;
  assert.equal(await page.title(), 'Tarvelin');
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'fr');
  await assertStart(page, 'at load');
  // The content policy is the page's own, in the document, and allows
  // neither inline code nor eval.
  const policy = await page.evaluate(
    () => document.querySelector('meta[http-equiv="Content-Security-Policy"]')?.content ?? '');
  assert.match(policy, /default-src 'self'/);
  assert.doesNotMatch(policy, /'unsafe-inline'|'unsafe-eval'/);
  // Nothing is kept: a reload starts afresh, whatever was typed.
  await page.keyboard.type('12');
  await page.keyboard.press('Tab');
  await page.keyboard.type('3');
  await page.reload();
  await page.waitForSelector('#aEdit:focus');
  await assertStart(page, 'after a reload');
  await closeWindow(w);
});

// Each key pressed in c holding "-49" with a = 1 (solutions "7.00 et -7.00"):
// the caret between "4" and "9", or "4" selected (select: true). The clipboard
// holds "7" before the key, so that a paste, a cut or a copy would show.
//   key: for keyboard.press; type: for keyboard.type (a character with no key);
//   insert: for keyboard.insertText (one input of several characters)
//   after: the text then; caret: [start, end] then; shows: the solutions then
//   copies: what the clipboard holds then, when not "7"
const keys = [
  { key: '1', after: '-419', caret: [3, 3], shows: '20.47 et -20.47' },
  { key: '0', after: '-409', caret: [3, 3], shows: '20.22 et -20.22' },
  { key: '+', after: '-4+9', caret: [3, 3], shows: '7.00 et -7.00' },
  { key: '-', after: '-4-9', caret: [3, 3], shows: '7.00 et -7.00' },
  { key: '.', after: '-4.9', caret: [3, 3], shows: '2.21 et -2.21' },
  { key: '8', select: true, after: '-89', caret: [2, 2], shows: '9.43 et -9.43' },
  // Discarded: the field does not change.
  ...['e', 'E', ',', 'Space', 'q', '*', '/'].map((key) => ({ key, after: '-49', caret: [2, 2] })),
  ...['é', '€', 'Ж'].map((type) => ({ type, after: '-49', caret: [2, 2] })),
  // Text inserted at once (an input method's or a keyboard's word) goes
  // through the filter character by character. Only Chromium's driver can
  // give one input of several characters (harness.mjs): the same filter code
  // takes Firefox's and WebKit's.
  ...(engine === 'chromium' ? [
    { insert: '1e2', after: '-4129', caret: [4, 4], shows: '64.26 et -64.26' },
    { insert: 'x,y', after: '-49', caret: [2, 2] },
  ] : []),
  ...['Enter', 'Control+Enter', 'Escape', 'Control+C', 'Control+V', 'Control+X', 'Control+Z', 'Control+A',
    'Control+Backspace'].map((key) => ({ key, after: '-49', caret: [2, 2] })),
  ...['Control+C', 'Control+X', 'Control+V', 'Control+Z', 'Enter'].map(
    (key) => ({ key, select: true, after: '-49', caret: [1, 2] })),
  // Deleting.
  { key: 'Backspace', after: '-9', caret: [1, 1], shows: '3.00 et -3.00' },
  { key: 'Control+H', after: '-9', caret: [1, 1], shows: '3.00 et -3.00' },
  { key: 'Backspace', select: true, after: '-9', caret: [1, 1], shows: '3.00 et -3.00' },
  { key: 'Control+H', select: true, after: '-9', caret: [1, 1], shows: '3.00 et -3.00' },
  { key: 'Delete', after: '-4', caret: [2, 2], shows: '2.00 et -2.00' },
  { key: 'Delete', select: true, after: '-9', caret: [1, 1], shows: '3.00 et -3.00' },
  // Moving.
  { key: 'ArrowLeft', after: '-49', caret: [1, 1] },
  { key: 'ArrowRight', after: '-49', caret: [3, 3] },
  { key: 'Home', after: '-49', caret: [0, 0] },
  { key: 'End', after: '-49', caret: [3, 3] },
  { key: 'Shift+Home', after: '-49', caret: [0, 2] },
  // The field's own clipboard keys, which are not characters, act.
  { key: 'Shift+Insert', after: '-479', caret: [3, 3], shows: '21.89 et -21.89' },
  { key: 'Control+Insert', select: true, after: '-49', caret: [1, 2], copies: '4' },
  { key: 'Shift+Delete', select: true, after: '-9', caret: [1, 1], shows: '3.00 et -3.00', copies: '4' },
];

test('the key filter: what each key does to a coefficient field', async () => {
  const w = await openWindow({ clipboard: true });
  const { page } = w;
  await page.keyboard.type('1');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  for (const k of keys) {
    const name = `${k.key ?? k.type ?? `inserted ${k.insert}`}${k.select ? ' on a selection' : ''}`;
    await retype(page, '-49');
    await waitForSolutions(page, '7.00 et -7.00');
    await page.keyboard.press('ArrowLeft');
    if (k.select) await page.keyboard.press('Shift+ArrowLeft');
    await setClipboard(page, '7');
    if (k.key) await page.keyboard.press(k.key);
    else if (k.type) await page.keyboard.type(k.type);
    else await page.keyboard.insertText(k.insert);
    const c = await field(page, 'cEdit');
    assert.deepEqual({ text: c.text, caret: [c.start, c.end], focused: c.focused },
      { text: k.after, caret: k.caret, focused: true }, name);
    assert.equal(await solutions(page), k.shows ?? '7.00 et -7.00', `${name}: solutions`);
    assert.equal(await clipboard(page), k.copies ?? '7', `${name}: clipboard`);
    assert.equal(await text(page, 'aEdit'), '1', `${name}: a`);
    assert.equal(await text(page, 'bEdit'), '0', `${name}: b`);
    assert.equal(await errorBox(page).count(), 0, `${name}: an error box`);
  }
  await closeWindow(w);
});

test('a sequence of edits from the start, each with its solutions', async () => {
  const w = await openWindow({ clipboard: true });
  const { page } = w;
  // [what is done, the field, its text after, the solutions after]
  const steps = [
    [() => page.keyboard.type('1'), 'aEdit', '1', '0.00'],  // the root is -0
    [() => page.keyboard.press('Backspace'), 'aEdit', '', '0.00'],
    [() => page.keyboard.type('-'), 'aEdit', '-', '0.00'],
    [() => page.keyboard.type('1'), 'aEdit', '-1', '0.00'],
    [async () => { await page.keyboard.press('Tab'); await page.keyboard.press('Tab'); await page.keyboard.type('4'); },
      'cEdit', '4', '-2.00 et 2.00'],
    [() => page.keyboard.type('-'), 'cEdit', '4-', '-2.00 et 2.00'],
    [async () => { await page.keyboard.press('Shift+Tab'); await page.keyboard.type('3'); },
      'bEdit', '3', '-1.00 et 4.00'],
    [async () => { await page.keyboard.press('Shift+Tab'); await page.keyboard.press('Backspace'); },
      'aEdit', '', '-1.00 et 4.00'],
    [() => page.keyboard.type('0'), 'aEdit', '0', '-1.33'],
  ];
  for (const [i, [act, id, after, shows]] of steps.entries()) {
    await act();
    assert.equal(await text(page, id), after, `step ${i + 1}: ${id}`);
    assert.equal(await solutions(page), shows, `step ${i + 1}: solutions`);
  }
  // Step 10: an overflowing b, pasted, shows the error box and leaves b and
  // the solutions as they were.
  await page.keyboard.press('Tab');
  await paste(page, '1e400');
  await errorBox(page).waitFor();
  assert.equal(await text(page, 'bEdit'), '1e400', 'step 10: bEdit');
  assert.equal(await solutions(page), '-1.33', 'step 10: solutions');
  await page.keyboard.press('Enter');
  await waitForBoxClosed(page, 'Return');
  await waitForFocus(page, 'bEdit');
  // Step 11.
  await retype(page, '1');
  assert.equal(await solutions(page), '-4.00', 'step 11: solutions');
  assert.deepEqual([await text(page, 'aEdit'), await text(page, 'bEdit'), await text(page, 'cEdit')],
    ['0', '1', '4-']);
  await closeWindow(w);
});

test('the first edit fills the solutions, even when its text is no number', async () => {
  const w = await openWindow();
  const { page } = w;
  await page.keyboard.press('Backspace');
  assert.equal(await text(page, 'aEdit'), '');
  assert.equal(await solutions(page), 'Tous les réels sont des solutions');
  await closeWindow(w);
});

test('a text that is no number leaves its coefficient stale; a lone point is zero', async () => {
  const w = await openWindow();
  const { page } = w;
  await page.keyboard.press('Tab');
  await page.keyboard.type('2');
  await page.keyboard.press('Tab');
  await page.keyboard.type('4');
  assert.equal(await solutions(page), '-2.00');  // 2x + 4 = 0
  await page.keyboard.press('Shift+Tab');
  // b keeps 2 through texts that are no number...
  for (const [key, after] of [['Backspace', ''], ['-', '-'], ['-', '--'], ['Backspace', '-'], ['Backspace', '']]) {
    await page.keyboard.press(key);
    assert.equal(await text(page, 'bEdit'), after);
    assert.equal(await solutions(page), '-2.00', `b "${after}"`);
  }
  // ...and a lone point is zero: 0x + 4 = 0 has no solution.
  await page.keyboard.type('.');
  assert.equal(await solutions(page), 'Pas de Solutions !');
  // Texts that are no number, typed in a: a stays 1.2.
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.type('1.2.3');
  assert.equal(await text(page, 'aEdit'), '1.2.3');
  assert.equal(await solutions(page), 'Pas de Solutions réelles');  // 1.2x² + 4 = 0
  await page.keyboard.press('Tab');
  await page.keyboard.type('9');  // 1.2x² + 9x + 4 = 0, with a = 1.2, not 0
  assert.equal(await solutions(page), '-0.47 et -7.03');
  await closeWindow(w);
});
