// The page on a touch screen (Chromium's touch emulation: a coarse pointer):
// the window's controls in one column, sized for a thumb, on phones held
// either way and on a tablet; the keys beside each coefficient field that
// type what a phone's number keypad may lack, tapped.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  closeWindow, errorBox, field, focusedId, openWindow, paste, patience, solutions, suite, text, waitForBoxClosed,
  waitForFocus, waitForSolutions,
} from './harness.mjs';

suite();

// Width, height and device pixels per CSS pixel: two phones upright, one on
// its side, a tablet.
const screens = [[360, 640, 3], [390, 844, 3], [844, 390, 3], [768, 1024, 2]];

const openTouch = ([width, height, deviceScaleFactor]) =>
  openWindow({ viewport: { width, height }, deviceScaleFactor, isMobile: true, hasTouch: true });

// The controls of the window from top to bottom, as the column shows them.
const column = ['Label', 'equationLabel', 'bisLabel', 'aLabel', 'aEdit', 'bLabel', 'bEdit',
  'cLabel', 'cEdit', 'sLabel', 'sEdit', 'GroupBox1'];

// One of the keys the page adds beside a field: '-', '+' or '.'.
const keyNames = { '-': 'moins', '+': 'plus', '.': 'point' };
const key = (page, id, character) => page.locator(`#${id} ~ .key[aria-label="${keyNames[character]}"]`).first();

// What the page shows of itself, measured in the page.
const measure = (page) => page.evaluate((column) => {
  const rect = (e) => e.getBoundingClientRect();
  const fields = ['aEdit', 'bEdit', 'cEdit', 'sEdit'].map((id) => {
    const e = document.getElementById(id);
    return { id, font: parseFloat(getComputedStyle(e).fontSize), height: rect(e).height };
  });
  const keys = [...document.querySelectorAll('.client .key')].filter((e) => e.checkVisibility())
    .map((e) => {
      let f = e;
      while (f && f.tagName !== 'INPUT') f = f.previousElementSibling;
      return { width: rect(e).width, height: rect(e).height, field: f?.id };
    });
  // Every text of the window: its caption, labels and the group box's caption.
  const texts = [...document.querySelectorAll('.form .caption span, .client label, .client legend')].map((e) => {
    const r = rect(e);
    return { text: e.textContent, visible: e.checkVisibility(), left: r.left, right: r.right,
             font: parseFloat(getComputedStyle(e).fontSize),
             // A text cut off inside its own box shows as overflow.
             cut: e.scrollWidth > e.clientWidth + 1 };
  });
  const everything = [...document.querySelectorAll('.form, .form *')].filter((e) => e.checkVisibility())
    .map((e) => ({ what: e.id || e.className || e.tagName, ...rect(e).toJSON() }));
  const tops = column.map((id) => { const r = rect(document.getElementById(id)); return [id, r.top, r.bottom]; });
  return {
    coarse: matchMedia('(pointer: coarse)').matches,
    innerWidth, scrollWidth: document.documentElement.scrollWidth, fields, keys, texts, everything, tops,
  };
}, column);

for (const screen of screens) {
  const [width, height] = screen;
  test(`${width} x ${height} by touch: one column, 16-pixel text, 44-pixel targets, nothing sideways, every text`, async () => {
    const w = await openTouch(screen);
    const { page } = w;
    const m = await measure(page);
    assert.ok(m.coarse, 'the emulated screen is a coarse pointer');
    for (const f of m.fields) {
      assert.ok(f.font >= 16, `${f.id}: text ${f.font} px, under 16`);
      assert.ok(f.height >= 44, `${f.id}: ${f.height} px high, under 44`);
    }
    // Three keys for each coefficient field, none for the solutions.
    assert.deepEqual(m.keys.map((k) => k.field),
      ['aEdit', 'aEdit', 'aEdit', 'bEdit', 'bEdit', 'bEdit', 'cEdit', 'cEdit', 'cEdit'], 'the keys after their fields');
    for (const k of m.keys) assert.ok(k.width >= 44 && k.height >= 44, `a key of ${k.width} x ${k.height}`);
    // No sideways scrolling, and nothing of the window beyond the screen.
    assert.ok(m.scrollWidth <= m.innerWidth, `the page is ${m.scrollWidth} px wide in ${m.innerWidth}`);
    const frame = m.everything[0];
    for (const e of m.everything) {
      assert.ok(e.left >= -0.5 && e.right <= m.innerWidth + 0.5, `${e.what} spans ${e.left} to ${e.right}`);
      // Drawn inside the window's frame, not beside or below it.
      assert.ok(e.top >= frame.top - 0.5 && e.bottom <= frame.bottom + 0.5,
        `${e.what} spans ${e.top} to ${e.bottom} down, the window ${frame.top} to ${frame.bottom}`);
    }
    // Every text of the window, shown whole, at 16 px or more.
    assert.deepEqual(m.texts.slice(0, 9).map((t) => t.text), [
      'Tarvelin', 'Valeur de a :', 'Valeur de b :', 'Valeur de c :', 'Solutions :',
      'Ce programme permet de résoudre , à la volée , des équations sous la forme :',
      'a x² + b x + c = 0',
      'Où a , b , et c sont des nombres réels donnés et x est l\'inconnue réelle recherchée .',
      'À propos']);
    // The group box's two lines.
    assert.equal(m.texts.length, 11, 'the group box holds two lines');
    assert.ok(m.texts.slice(9).every((t) => t.text.trim() !== ''), 'the group box\'s lines have text');
    for (const t of m.texts) {
      assert.ok(t.visible && !t.cut, `"${t.text}" shown whole`);
      assert.ok(t.font >= 16, `"${t.text}" at ${t.font} px`);
    }
    // The column, top to bottom, a label above its field, nothing overlapping.
    for (let i = 1; i < m.tops.length; i++) {
      const [above, , bottom] = m.tops[i - 1], [below, top] = m.tops[i];
      assert.ok(top >= bottom - 0.5, `${below} (top ${top}) below ${above} (bottom ${bottom})`);
    }
    // The same tab order as the window's; the keys are no tab stops.
    for (const id of ['bEdit', 'cEdit', 'aEdit']) {
      await page.keyboard.press('Tab');
      await waitForFocus(page, id);
    }
    await page.keyboard.press('Shift+Tab');
    await waitForFocus(page, 'cEdit');
    await closeWindow(w);
  });
}

// The input events of the three fields, counted in the page.
const countInputs = (page) => page.evaluate(() => {
  window.inputs = {};
  for (const id of ['aEdit', 'bEdit', 'cEdit']) {
    window.inputs[id] = 0;
    document.getElementById(id).addEventListener('input', () => { window.inputs[id]++; });
  }
});
const inputs = (page, id) => page.evaluate((id) => window.inputs[id], id);

// Taps one of a field's keys and waits for the edit it makes: the tap's
// click may reach the page after the tap has returned.
async function tapKey(page, id, character) {
  const before = await inputs(page, id);
  await key(page, id, character).tap();
  try {
    await page.waitForFunction(([id, n]) => window.inputs[id] > n, [id, before], { timeout: patience });
  } catch {
    assert.fail(`the key "${character}" of ${id} made no edit (the field holds "${await text(page, id)}")`);
  }
}

for (const screen of screens) {
  test(`${screen[0]} x ${screen[1]}: b = -3 typed with the page's minus key, tapped`, async () => {
    const w = await openTouch(screen);
    const { page } = w;
    await countInputs(page);
    await page.keyboard.type('1');
    // b has not the focus: the key gives it, its "0" selected, and the "-"
    // replaces it, as one edit.
    await tapKey(page, 'bEdit', '-');
    assert.deepEqual(await field(page, 'bEdit'), { text: '-', start: 1, end: 1, focused: true });
    await page.keyboard.type('3');
    await waitForSolutions(page, '3.00 et 0.00');
    assert.equal(await inputs(page, 'bEdit'), 2, 'one input event for the key, one for the "3"');
    await closeWindow(w);
  });
}

test('the keys type through the field\'s filter and keep the caret of a focused field', async () => {
  const w = await openTouch(screens[0]);
  const { page } = w;
  await countInputs(page);
  await page.keyboard.type('1');
  await tapKey(page, 'bEdit', '-');
  await page.keyboard.type('3');
  // c entered by a tap: the caret after its "0"; the point goes there, and
  // the focus stays in c.
  await page.locator('#cEdit').tap();
  await waitForFocus(page, 'cEdit');
  await page.keyboard.press('Backspace');
  await page.keyboard.type('2');
  await waitForSolutions(page, '2.00 et 1.00');
  await tapKey(page, 'cEdit', '.');
  assert.deepEqual(await field(page, 'cEdit'), { text: '2.', start: 2, end: 2, focused: true });
  await page.keyboard.type('5');
  await waitForSolutions(page, 'Pas de Solutions réelles');
  assert.equal(await inputs(page, 'cEdit'), 4, 'Backspace, "2", the key, "5": one input event each');
  // "+" in a, which has not the focus: it replaces a's text, which is then
  // not a number, so the solutions stay; a digit after it makes one again.
  await tapKey(page, 'aEdit', '+');
  assert.deepEqual(await field(page, 'aEdit'), { text: '+', start: 1, end: 1, focused: true });
  assert.equal(await solutions(page), 'Pas de Solutions réelles');
  await page.keyboard.type('0.5');
  await waitForSolutions(page, '5.00 et 1.00');
  // The minus key in the middle of a number: the filter lets it through and
  // the text is no number; Backspace takes it back as a typed one would be.
  await tapKey(page, 'aEdit', '-');
  assert.deepEqual(await field(page, 'aEdit'), { text: '+0.5-', start: 5, end: 5, focused: true });
  assert.equal(await solutions(page), '5.00 et 1.00');
  await page.keyboard.press('Backspace');
  assert.equal(await text(page, 'aEdit'), '+0.5');
  assert.equal(await focusedId(page), 'aEdit');
  await closeWindow(w);
});

test('the error box on a phone: inside the screen, its text at 16 px, its button for a thumb', async () => {
  const w = await openWindow({ viewport: { width: 360, height: 640 }, deviceScaleFactor: 3, isMobile: true,
                               hasTouch: true, clipboard: true });
  const { page } = w;
  await paste(page, '1e400');
  await errorBox(page).waitFor();
  const box = await page.evaluate(() => {
    const dialog = document.querySelector('dialog.error');
    const r = dialog.getBoundingClientRect();
    return { left: r.left, right: r.right, top: r.top, bottom: r.bottom,
             font: parseFloat(getComputedStyle(dialog.querySelector('.message')).fontSize),
             button: dialog.querySelector('button').getBoundingClientRect().height };
  });
  assert.ok(box.left >= 0 && box.right <= 360 && box.top >= 0 && box.bottom <= 640, `the box at ${JSON.stringify(box)}`);
  assert.ok(box.font >= 16, `its text at ${box.font} px`);
  assert.ok(box.button >= 44, `its button ${box.button} px high`);
  await page.getByRole('button', { name: 'OK' }).tap();
  await waitForBoxClosed(page, 'a tap on OK');
  await waitForFocus(page, 'aEdit');
  await closeWindow(w);
});

test('with a mouse the page has no keys of its own and keeps the window\'s design', async () => {
  const w = await openWindow({ viewport: { width: 640, height: 480 } });
  const { page } = w;
  const shown = await page.evaluate(() => ({
    coarse: matchMedia('(pointer: coarse)').matches,
    keys: [...document.querySelectorAll('.key')].filter((e) => e.checkVisibility()).length,
    a: (({ width, height }) => [width, height])(document.getElementById('aEdit').getBoundingClientRect()),
    font: getComputedStyle(document.getElementById('aEdit')).fontSize,
  }));
  assert.deepEqual(shown, { coarse: false, keys: 0, a: [289, 21], font: '11px' });
  await closeWindow(w);
});
