// The error box of an overflow and the focus: the box is modal, closes with
// Return, Escape or its button and gives the focus back; Tab and Shift+Tab
// cycle the three coefficient fields; the solutions field is reached by a
// click only, and can be selected and copied but not changed.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  clipboard, closeWindow, errorBox, field, focusedId, openWindow, paste, retype, setClipboard,
  solutions, suite, text, waitForBoxClosed, waitForFocus, waitForSolutions,
} from './harness.mjs';

suite();

const texts = async (page) => Promise.all(['aEdit', 'bEdit', 'cEdit', 'sEdit'].map((id) => text(page, id)));

for (const [how, close] of [
  ['Return', (page) => page.keyboard.press('Enter')],
  ['Escape', (page) => page.keyboard.press('Escape')],
  ['its OK button', (page) => errorBox(page).getByRole('button', { name: 'OK' }).click()],
]) {
  test(`an overflow: a modal error box, closed by ${how}, the focus back in the field`, async () => {
    const w = await openWindow({ clipboard: true });
    const { page } = w;
    await page.keyboard.press('Tab');
    await page.keyboard.type('5');
    await page.keyboard.press('Tab');
    await page.keyboard.type('-1');
    assert.equal(await solutions(page), '0.20');
    await page.keyboard.press('Shift+Tab');
    await paste(page, '1e400');
    const box = errorBox(page);
    await box.waitFor();
    assert.ok(await box.evaluate((e) => e.matches(':modal')), 'the box is modal');
    const description = await box.evaluate((e) => e.getAttribute('aria-describedby')
      ?.split(/\s+/).map((id) => document.getElementById(id)?.textContent.trim()).join(' '));
    assert.equal(description, 'Floating point overflow.');
    assert.equal(await box.getByRole('button').count(), 1);
    await box.getByRole('button', { name: 'OK' }).waitFor();
    const before = ['0', '1e400', '-1', '0.20'];
    assert.deepEqual(await texts(page), before);

    // Nothing reaches the window while the box is up.
    for (const key of ['7', 'Backspace', 'Delete', 'Shift+Insert', 'Control+H', 'Control+V']) {
      await page.keyboard.press(key);
      assert.deepEqual(await texts(page), before, `${key} with the box up`);
      assert.ok(await box.isVisible(), `the box is still up after ${key}`);
    }

    await close(page);
    await waitForBoxClosed(page, how);
    await waitForFocus(page, 'bEdit');
    assert.deepEqual(await texts(page), before);
    // The next edit is computed as usual, and the next overflow shows the box again.
    await retype(page, '2');
    assert.equal(await text(page, 'bEdit'), '2', `keys typed into b after ${how} closed the box`);
    await waitForSolutions(page, '0.50');
    await paste(page, '2e308');
    await box.waitFor();
    await page.keyboard.press('Escape');
    await waitForBoxClosed(page, 'Escape');
    await waitForFocus(page, 'bEdit');
    assert.deepEqual(await texts(page), ['0', '22e308', '-1', '0.50']);
    await closeWindow(w);
  });
}

test('while the error box is up, Tab and clicks on the window leave the focus in the box', async () => {
  const w = await openWindow({ clipboard: true });
  const { page } = w;
  await page.keyboard.press('Tab');
  await paste(page, '1e400');
  const box = errorBox(page);
  await box.waitFor();
  const inBox = () => page.evaluate(() => document.hasFocus() && !!document.activeElement?.closest('dialog[open]'));
  assert.ok(await inBox(), 'the focus in the box when it opens');
  const a = await page.locator('#aEdit').boundingBox();
  for (const act of [() => page.keyboard.press('Tab'), () => page.keyboard.press('Shift+Tab'),
    () => page.mouse.click(a.x + a.width / 2, a.y + a.height / 2), () => page.keyboard.press('Tab')]) {
    await act();
    assert.ok(await inBox(), `the focus in the box: "${await focusedId(page)}"`);
    assert.deepEqual(await texts(page), ['0', '1e400', '0', '']);
  }
  // Return still closes it, and the keys go to b again.
  await page.keyboard.press('Enter');
  await waitForBoxClosed(page, 'Return');
  await waitForFocus(page, 'bEdit');
  await page.keyboard.press('End');
  await page.keyboard.press('Backspace');
  await waitForSolutions(page, '0.00');  // 1e40 x = 0
  assert.equal(await text(page, 'bEdit'), '1e40');
  await closeWindow(w);
});

test('Tab and Shift+Tab cycle a, b and c, each entered with its text selected', async () => {
  const w = await openWindow();
  const { page } = w;
  await page.keyboard.type('12');
  const lengths = { aEdit: 2, bEdit: 1, cEdit: 1 };
  for (const [key, order] of [['Tab', ['bEdit', 'cEdit', 'aEdit', 'bEdit']],
    ['Shift+Tab', ['aEdit', 'cEdit', 'bEdit', 'aEdit', 'cEdit']]]) {
    for (const id of order) {
      await page.keyboard.press(key);
      await waitForFocus(page, id);
      assert.deepEqual(await field(page, id), { text: id === 'aEdit' ? '12' : '0', start: 0, end: lengths[id], focused: true },
        `${key} to ${id}`);
    }
  }
  await closeWindow(w);
});

test('the solutions field: reached by a click only, selectable and copyable, never changed by the user', async () => {
  const w = await openWindow({ clipboard: true });
  const { page } = w;
  await page.keyboard.type('1');
  await page.keyboard.press('Tab');
  await page.keyboard.type('-3');
  await page.keyboard.press('Tab');
  await page.keyboard.type('2');
  const shown = '2.00 et 1.00';
  assert.equal(await solutions(page), shown);
  // Tab never stops there, however often.
  for (let i = 0; i < 7; ++i) {
    await page.keyboard.press(i % 2 ? 'Shift+Tab' : 'Tab');
    assert.notEqual(await focusedId(page), 'sEdit');
  }
  await page.locator('#sEdit').click();
  await waitForFocus(page, 'sEdit');
  await setClipboard(page, '9');
  for (const key of ['5', 'Backspace', 'Delete', 'Control+H', 'Shift+Insert', 'Control+V', 'Shift+Delete', 'Control+X']) {
    await page.keyboard.press(key);
    assert.equal(await solutions(page), shown, key);
  }
  // (A read-only input takes no caret keys in Chromium: the mouse selects.)
  await page.locator('#sEdit').click({ clickCount: 3 });
  assert.deepEqual(await field(page, 'sEdit'), { text: shown, start: 0, end: shown.length, focused: true });
  await page.keyboard.press('Control+C');
  assert.equal(await clipboard(page), shown, 'copied with Ctrl+C');
  await setClipboard(page, '9');
  await page.keyboard.press('Control+Insert');
  assert.equal(await clipboard(page), shown, 'copied with Ctrl+Insert');
  // From there Tab goes to a, Shift+Tab to c.
  await page.keyboard.press('Tab');
  await waitForFocus(page, 'aEdit');
  await page.locator('#sEdit').click();
  await waitForFocus(page, 'sEdit');
  await page.keyboard.press('Shift+Tab');
  await waitForFocus(page, 'cEdit');
  assert.deepEqual(await texts(page), ['1', '-3', '2', shown]);
  await closeWindow(w);
});
