// The window's texts in the engine at hand: each label, the group box's
// caption and the title keep their text on one line, as the window was
// designed, and end inside the client area (the title inside the caption bar),
// so that nothing wraps or is cut whatever the engine's text measures; and the
// error box's texts stay inside the box.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { closeWindow, engine, errorBox, openWindow, paste, suite } from './harness.mjs';

suite();

// Each text of the elements `selector` finds: what it says, its lines (the
// distinct tops of the rectangles that ranges over its text nodes take), where
// its text starts and ends, and the box it must stay in: its own for a caption
// bar, its own within `root` for a label that wraps (its width is the designed
// one), else `root`.
const measure = (page, root, selector) => page.evaluate(({ root, selector }) => {
  const outer = document.querySelector(root).getBoundingClientRect();
  return [...document.querySelectorAll(selector)].map((e) => {
    const rects = [];
    const walker = document.createTreeWalker(e, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      if (!node.data.trim()) continue;
      const range = document.createRange();
      range.selectNodeContents(node);
      rects.push(...[...range.getClientRects()].filter((r) => r.width > 0));
    }
    let box = outer;
    if (e.classList.contains('caption')) box = e.getBoundingClientRect();
    else if (e.style.whiteSpace === 'normal') {
      const own = e.getBoundingClientRect();
      box = { left: Math.max(own.left, outer.left), right: Math.min(own.right, outer.right) };
    }
    return {
      text: e.textContent.trim(),
      lines: new Set(rects.map((r) => Math.round(r.top))).size,
      left: Math.min(...rects.map((r) => r.left)),
      right: Math.max(...rects.map((r) => r.right)),
      boxLeft: box.left,
      boxRight: box.right,
    };
  });
}, { root, selector });

function assertOneLineInside(texts) {
  for (const t of texts) {
    assert.equal(t.lines, 1, `"${t.text}" takes ${t.lines} lines`);
    // Half a pixel for the engines' rounding of a text's last glyph.
    assert.ok(t.left >= t.boxLeft - 0.5 && t.right <= t.boxRight + 0.5,
      `"${t.text}" runs from ${t.left.toFixed(1)} to ${t.right.toFixed(1)}, outside ${t.boxLeft.toFixed(1)} to ${t.boxRight.toFixed(1)}`);
  }
}

test(`${engine}: every text of the window on one line, inside the window`, async () => {
  const w = await openWindow({ viewport: { width: 800, height: 600 } });
  const { page } = w;
  await page.evaluate(async () => { await document.fonts.ready; });
  const texts = (await measure(page, '.form .client', '.form .client label, .form .client legend, .form .caption'))
    .filter((t) => t.text);
  // The labels, the group box's caption and the title: none may go missing.
  assert.ok(texts.length >= 10, `${texts.length} texts found`);
  assertOneLineInside(texts);
  await closeWindow(w);
});

test(`${engine}: the error box's caption, message and button each on one line, inside the box`, async () => {
  const w = await openWindow({ clipboard: true });
  const { page } = w;
  await page.keyboard.press('Tab');
  await paste(page, '1e400');
  await errorBox(page).waitFor();
  const texts = await measure(page, 'dialog[open]', 'dialog[open] .caption span, dialog[open] .message, dialog[open] button');
  assert.deepEqual(texts.map((t) => t.text), ['Tarvelin', 'Floating point overflow.', 'OK']);
  assertOneLineInside(texts);
  await page.keyboard.press('Escape');
  await closeWindow(w);
});
