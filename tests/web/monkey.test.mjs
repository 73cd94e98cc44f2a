// Seeded random edits of the page through real key events (typed characters,
// Backspace and Ctrl+H, Delete, Home and End, the arrows, Tab and Shift+Tab,
// Shift+Insert pastes of any text, control keys the filter discards) and
// undo (the editing command: the context menu cannot be driven), each
// step checked against the window model of tests/model, built into a node
// module: the three fields' texts, selections and carets, the focus, the
// solutions text, one change (input event) for each edit and none otherwise,
// and exactly one error box per overflow, closed by Return or Escape with the
// focus back in the field.
//
//   node monkey.test.mjs SITE_FOLDER MODEL_MODULE [STEPS]
// STEPS (default 1,000; ctest gives fewer in Firefox and WebKit:
// tests/web/CMakeLists.txt) is how many steps the run takes;
// TARVELIN_MONKEY_STEPS and TARVELIN_MONKEY_SEED in the environment change
// the run.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { test } from 'node:test';
import {
  closeWindow, engine, errorBox, openWindow, setClipboard, suite, waitForBoxClosed, waitForFocus,
} from './harness.mjs';

const modulePath = process.argv[3] ? path.resolve(process.argv[3]) : '';
if (!modulePath || !existsSync(modulePath)) {
  console.error(`no window model module: ${modulePath || 'give its path as second argument'}`);
  process.exit(1);
}
const steps = Number(process.env.TARVELIN_MONKEY_STEPS || process.argv[4] || 1000);
const seed = Number(process.env.TARVELIN_MONKEY_SEED || 20261211);

suite();

const ids = ['aEdit', 'bEdit', 'cEdit'];

// The start of a text for a failure message: ASCII as it is, the rest as \uXXXX.
function shown(t) {
  const s = [...t.slice(0, 40)].map((ch) => (ch >= ' ' && ch < '\x7f' ? ch : `\\u${ch.charCodeAt(0).toString(16).padStart(4, '0')}`)).join('');
  return t.length > 40 ? `${s}... (${t.length})` : s;
}

// What a single-line input makes of a pasted text, in all three engines: the
// line breaks at its end go, each other one (CR LF, a lone CR or LF) becomes a
// space.
const pastedPart = (clip) => clip.replace(/[\r\n]+$/, '').replace(/\r\n|\r|\n/g, ' ');

test(`seeded random edits agree with the window model (seed ${seed}, ${steps} steps)`, { timeout: 600_000 }, async () => {
  const createWindowModel = createRequire(import.meta.url)(modulePath);
  const M = await createWindowModel();
  const model = new M.Monkey(seed);
  const pick = (n) => model.pick(n);
  const w = await openWindow({ clipboard: true });
  const { page } = w;

  // The whole window as the page has it.
  const state = () => page.evaluate((ids) => ({
    fields: ids.map((id) => {
      const e = document.getElementById(id);
      return { text: e.value, start: e.selectionStart, end: e.selectionEnd, direction: e.selectionDirection };
    }),
    focus: document.activeElement?.id ?? '',
    solutions: document.getElementById('sEdit').value,
    boxes: document.querySelectorAll('dialog[open]').length,
  }), ids);

  // The fields' input events, each the page's one change for one edit.
  await page.evaluate(() => {
    window.monkeyInputs = [];
    document.addEventListener('input', (e) => window.monkeyInputs.push(e.target.id), true);
  });

  // b and c are not entered yet: where their carets are is the page's business.
  const start = await state();
  for (const i of [1, 2]) model.setSelection(i, start.fields[i].start, start.fields[i].end);

  // Characters the filter lets through, and some it discards: letters, the
  // comma, a space, operators, an accented letter of the code page and a
  // Cyrillic one outside it.
  const typeable = [...'0123456789+-.eE, a*/\u00e9\u0416'];
  let boxes = 0;
  for (let step = 1; step <= steps; ++step) {
    let action = '';
    let edited = false;
    await page.evaluate(() => { window.monkeyInputs = []; });
    switch (pick(16)) {
      case 0: case 1: case 2: case 3: {  // a typed character
        const ch = typeable[pick(typeable.length)];
        action = `type ${shown(ch)}`;
        await page.keyboard.type(ch);
        if (/[0-9+\-.]/.test(ch)) edited = model.insert(ch);
        break;
      }
      case 4: case 5: {  // Backspace, or Ctrl+H, which the page makes the same
        const key = pick(2) ? 'Control+H' : 'Backspace';
        action = key;
        await page.keyboard.press(key);
        edited = model.backspace();
        break;
      }
      case 6:
        action = 'Delete';
        await page.keyboard.press('Delete');
        edited = model.delete();
        break;
      case 7: {  // Home or End, with or without Shift
        const home = pick(2), shift = pick(2);
        action = `${shift ? 'Shift+' : ''}${home ? 'Home' : 'End'}`;
        await page.keyboard.press(action);
        model.move(home ? 0 : model.length(), !!shift);
        break;
      }
      case 8: {  // Left or Right: with Shift, or from a caret without a selection
        const left = pick(2), shift = pick(2);
        if (!shift && model.hasSelection()) break;
        action = `${shift ? 'Shift+' : ''}${left ? 'ArrowLeft' : 'ArrowRight'}`;
        await page.keyboard.press(action);
        model.move(model.cursor() + (left ? -1 : 1), !!shift);
        break;
      }
      case 9: case 10: {  // Tab or Shift+Tab: the next field, all selected
        const back = pick(2);
        action = back ? 'Shift+Tab' : 'Tab';
        await page.keyboard.press(action);
        model.tab(!back);
        break;
      }
      case 11: case 12: {  // Shift+Insert pastes any text at all
        const clip = model.clipboardText();
        action = `paste "${shown(clip)}"`;
        await setClipboard(page, clip);
        await page.keyboard.press('Shift+Insert');
        // Firefox pastes nothing at all from an empty clipboard, not even
        // over a selection: no event reaches the page, the field stays.
        if (engine !== 'firefox' || clip !== '') edited = model.insert(pastedPart(clip));
        break;
      }
      case 13: {  // control characters the filter discards
        action = ['Control+A', 'Control+C', 'Control+V', 'Control+X', 'Control+Z', 'Control+K', 'Control+Backspace'][pick(7)];
        await page.keyboard.press(action);
        break;
      }
      case 14: {
        action = ['Enter', 'Escape', 'Control+Enter'][pick(3)];
        await page.keyboard.press(action);
        break;
      }
      default: {  // Undo, the editing command behind the context menu's item
        action = 'undo';
        await page.evaluate(() => document.execCommand('undo'));
        // The page has one undo history for its three fields: the field the
        // undo changes (if any) takes the focus, and the model takes its text
        // and selection from the page.
        const inputs = await page.evaluate(() => window.monkeyInputs);
        if (inputs.length > 0) {
          const i = ids.indexOf(inputs[0]);
          const f = (await state()).fields[i];
          const backward = f.direction === 'backward';
          model.adopt(i, f.text, backward ? f.end : f.start, backward ? f.start : f.end);
          edited = true;
        }
        break;
      }
    }
    if (!action) continue;  // nothing was done
    const where = `seed ${seed} step ${step} ${action}`;
    assert.deepEqual(await page.evaluate(() => window.monkeyInputs), edited ? [ids[model.focus()]] : [],
      `${where}: the fields' changes`);
    const overflow = edited && model.changed();
    if (overflow) {
      ++boxes;
      await errorBox(page).waitFor().catch(() => assert.fail(`${where}: no error box for the overflow`));
      assert.equal((await state()).boxes, 1, `${where}: one error box`);
      const key = pick(2) ? 'Enter' : 'Escape';
      await page.keyboard.press(key);
      await waitForBoxClosed(page, `${where}: ${key}`);
      await waitForFocus(page, ids[model.focus()]);
    }
    const s = await state();
    assert.equal(s.boxes, 0, `${where}: an error box`);
    assert.equal(s.focus, ids[model.focus()], `${where}: focus`);
    for (let i = 0; i < 3; ++i) {
      const f = s.fields[i];
      const text = model.text(i);
      assert.ok(f.text === text, `${where}: field ${i} shows "${shown(f.text)}", expected "${shown(text)}"`);
      assert.deepEqual([f.start, f.end], [model.selectionStart(i), model.selectionEnd(i)], `${where}: field ${i} selection`);
      // Which end of a selection the caret is at, that Shift with a move key
      // moves on from.
      if (f.start !== f.end) {
        assert.equal(f.direction, model.caretAtStart(i) ? 'backward' : 'forward', `${where}: field ${i} caret`);
      }
    }
    assert.equal(s.solutions, model.solutions(), `${where}: solutions`);
  }
  console.log(`seed ${seed}: ${steps} steps, ${boxes} overflow boxes`);
  // The run must have met the error box: the seed CI runs meets it, and so
  // does any longer run.
  assert.ok(boxes > 0, `seed ${seed}, ${steps} steps: the generator never reached the error box; run more steps`);
  await closeWindow(w);
});
