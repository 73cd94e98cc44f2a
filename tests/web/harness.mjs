// What every end-to-end script shares: the site folder from the command line,
// the static server, Debian's Chromium driven by playwright-core, a page opened
// on the window with watchers on it, and the checks that every page must pass
// when it closes (no request to another origin, no console error, no content
// policy violation, no cookie and no storage).
//
//   node SCRIPT.test.mjs SITE_FOLDER
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { after, before } from 'node:test';
import { chromium } from 'playwright-core';
import { serve } from './server.mjs';

export const site = process.argv[2] ? path.resolve(process.argv[2]) : '';
if (!site || !existsSync(path.join(site, 'index.html'))) {
  // Not a skip: the tests are registered for a build that makes the site.
  console.error(`no site to test: ${site ? `${site}/index.html is missing` : 'give the site folder as argument'}`);
  process.exit(1);
}

export const chromiumPath = process.env.TARVELIN_CHROMIUM || '/usr/bin/chromium';
// How long a wait for the page may take before the test fails. Generous: two
// builds may share this machine's two cores with the browser.
export const patience = 20_000;

export const server = {};
export let browser;

// Starts the server and the browser for the script's tests, and ends both
// after the last one.
export function suite() {
  before(async () => {
    Object.assign(server, await serve(site));
    browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args: ['--no-sandbox'] });
  });
  after(async () => {
    await browser?.close();
    await server.close?.();
  });
}

// A fresh browser context (its own cookies, storage and service worker; the
// clipboard is the browser's) with the page loaded, the window built and the
// focus in a.
//   options: Playwright context options (locale, viewport...); clipboard: true
//   grants clipboard access to the page's origin.
export async function openWindow({ clipboard = false, ...options } = {}) {
  const context = await browser.newContext(options);
  context.setDefaultTimeout(patience);
  if (clipboard) {
    await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: server.origin });
  }
  const watch = { foreign: [], errors: [] };
  // Every request of the context, the service worker's included.
  context.on('request', (request) => {
    if (!request.url().startsWith(server.origin + '/')) watch.foreign.push(request.url());
  });
  // A violation of the content policy shows as an event in the document; the
  // init script is the browser's, not the page's, so the policy does not stop it.
  await context.addInitScript(() => {
    document.addEventListener('securitypolicyviolation', (e) => {
      console.error(`securitypolicyviolation: ${e.violatedDirective} ${e.blockedURI}`);
    });
  });
  const page = await context.newPage();
  page.on('console', (message) => {
    if (message.type() === 'error') watch.errors.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => watch.errors.push(`page error: ${error.message}`));
  await page.goto(server.origin + '/');
  await page.waitForSelector('#aEdit:focus');
  return { context, page, watch };
}

// The checks that hold for every page, then the context closed.
export async function closeWindow({ context, page, watch }) {
  try {
    assert.deepEqual(watch.foreign, [], 'requests to another origin');
    assert.deepEqual(watch.errors, [], 'console errors, page errors or content policy violations');
    assert.deepEqual(await context.cookies(), [], 'cookies');
    const storage = await page.evaluate(async () => ({
      cookie: document.cookie,
      local: localStorage.length,
      session: sessionStorage.length,
      indexedDB: (await indexedDB.databases()).map((d) => d.name),
    }));
    assert.deepEqual(storage, { cookie: '', local: 0, session: 0, indexedDB: [] }, 'storage the page used');
  } finally {
    await context.close();
  }
}

// A field's text, selection and whether it has the focus.
export async function field(page, id) {
  return page.locator(`#${id}`).evaluate((e) => ({
    text: e.value,
    start: e.selectionStart,
    end: e.selectionEnd,
    focused: document.activeElement === e,
  }));
}

export const text = (page, id) => page.locator(`#${id}`).inputValue();
export const solutions = (page) => text(page, 'sEdit');
export const focusedId = (page) => page.evaluate(() => document.activeElement?.id ?? '');

// Waits until the focused element is the field with this id (the focus moves
// when the browser has handled the key, but a dialog's close may give it back
// a little later).
export async function waitForFocus(page, id) {
  try {
    await page.waitForFunction((id) => document.activeElement?.id === id, id, { timeout: patience });
  } catch {
    assert.fail(`the focus is in "${await focusedId(page)}", expected ${id}`);
  }
}

// Waits until the solutions field shows `expected`, and fails saying what it
// shows instead.
export async function waitForSolutions(page, expected) {
  try {
    await page.waitForFunction((t) => document.getElementById('sEdit').value === t, expected, { timeout: patience });
  } catch {
    assert.equal(await solutions(page), expected, 'solutions');
  }
}

// Selects the whole text of the focused field with keys no filter sees.
export async function selectAll(page) {
  await page.keyboard.press('Home');
  await page.keyboard.press('Shift+End');
}

// Replaces the focused field's text with `t`, typed key by key.
export async function retype(page, t) {
  await selectAll(page);
  if (t === '') await page.keyboard.press('Backspace');
  else await page.keyboard.type(t);
}

export async function setClipboard(page, t) {
  await page.evaluate((t) => navigator.clipboard.writeText(t), t);
}
export const clipboard = (page) => page.evaluate(() => navigator.clipboard.readText());

// Pastes `t` into the focused field the way the field's own command does it:
// Shift+Insert, which no key filter sees.
export async function paste(page, t) {
  await setClipboard(page, t);
  await page.keyboard.press('Shift+Insert');
}

// The error box: the page's modal alert dialog named after the program.
export const errorBox = (page) => page.getByRole('alertdialog', { name: 'Tarvelin' });

// Waits until the error box has closed, and fails saying what had the focus
// when it did not.
export async function waitForBoxClosed(page, what) {
  try {
    await errorBox(page).waitFor({ state: 'hidden', timeout: patience });
  } catch {
    const focus = await page.evaluate(() => `${document.activeElement?.outerHTML.slice(0, 80)}, the page ${document.hasFocus() ? 'focused' : 'not focused'}`);
    assert.fail(`${what} did not close the error box (focus: ${focus})`);
  }
}
