// What every end-to-end script shares: the site folder from the command line,
// the static server, the browser engine (TARVELIN_WEB_ENGINE: chromium, the
// default, firefox or webkit; engines.mjs drives the last two), a page opened
// on the window with watchers on it, and the checks that every page must pass
// when it closes (no request to another origin, no console error, no content
// policy violation, no cookie and no storage).
//
// Every engine's page answers the same calls, Playwright's: page.keyboard
// (press, type, insertText), page.mouse (click, move, down, up),
// page.locator(css) and page.getByRole(role, { name }) with evaluate,
// inputValue, click, boundingBox, waitFor, count and isVisible, and
// page.evaluate, waitForFunction, waitForSelector, reload, title. What only
// Chromium's driver can do (its accessibility tree, touch emulation,
// setOffline, a drag and drop, one input of several characters) a test keeps
// to Chromium, saying why and what covers the others.
//
//   TARVELIN_WEB_ENGINE=ENGINE node SCRIPT.test.mjs SITE_FOLDER
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { after, afterEach, before } from 'node:test';
import { execFile, spawn } from 'node:child_process';
import { promisify } from 'node:util';
import { chromium } from 'playwright-core';
import {
  launchFirefox, launchWebKit, openFirefox, openWebKit, reportPolicyViolations,
} from './engines.mjs';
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

export const engine = process.env.TARVELIN_WEB_ENGINE || 'chromium';
if (!['chromium', 'firefox', 'webkit'].includes(engine)) {
  console.error(`unknown TARVELIN_WEB_ENGINE "${engine}": chromium, firefox or webkit`);
  process.exit(1);
}

export const server = {};
// The windows open now: a test that fails leaves its own, which afterEach
// closes (WebKit's driver runs one session at a time).
const open = new Set();
// Playwright's Chromium, puppeteer's Firefox, or the WebKit driver's service.
export let browser;

// Starts the server and the browser for the script's tests, and ends both
// after the last one.
export function suite() {
  before(async () => {
    Object.assign(server, await serve(site));
    if (engine === 'firefox') browser = await launchFirefox();
    else if (engine === 'webkit') browser = await launchWebKit();
    else browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args: ['--no-sandbox'] });
  });
  afterEach(async () => {
    for (const context of open) await context.close().catch(() => {});
    open.clear();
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
//   In Firefox and WebKit only `viewport` is taken, and clipboard access is
//   always there; `locale` must be the engine's own (engines.mjs starts them
//   in French), since neither driver can change it for one context.
export async function openWindow(options = {}) {
  const w = await (engine === 'chromium' ? openChromium(options) : openOtherEngine(options));
  open.add(w.context);
  return w;
}

async function openChromium({ clipboard = false, ...options }) {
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
  await context.addInitScript(reportPolicyViolations);
  const page = await context.newPage();
  page.on('console', (message) => {
    if (message.type() === 'error') watch.errors.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => watch.errors.push(`page error: ${error.message}`));
  await page.goto(server.origin + '/');
  await page.waitForSelector('#aEdit:focus');
  return { context, page, watch };
}

async function openOtherEngine({ clipboard, viewport, locale, ...rest }) {
  const unknown = Object.keys(rest);
  if (unknown.length) throw new Error(`${engine}: no context option ${unknown.join(', ')} here`);
  const watch = { foreign: [], errors: [] };
  watch.onRequest = (url) => {
    if (!url.startsWith(server.origin + '/')) watch.foreign.push(url);
  };
  const openPage = engine === 'firefox' ? openFirefox : openWebKit;
  const { context, page } = await openPage(browser, server.origin + '/', watch, { viewport, patience });
  try {
    if (locale) assert.equal(await page.evaluate(() => navigator.language), locale, `${engine}'s language`);
    await page.waitForSelector('#aEdit:focus');
  } catch (e) {
    await context.close();
    throw e;
  }
  return { context, page, watch };
}

// The checks that hold for every page, then the context closed. (WebKit's
// driver sees no requests: there the page's content policy, default-src
// 'self', blocks any other origin and its violation is recorded as an error.)
export async function closeWindow({ context, page, watch }) {
  try {
    await page.takeRecorded?.(watch.errors);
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
    open.delete(context);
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

// The clipboard. MiniBrowser's is the X server's: xclip holds and reads it as
// another program would, and the paste is a real Shift+Insert.
const exec = promisify(execFile);
export async function setClipboard(page, t) {
  if (engine === 'webkit') {
    // xclip stays in the background to serve the text, with our pipes
    // closed: wait for its first process only.
    await new Promise((resolve, reject) => {
      const xclip = spawn('xclip', ['-selection', 'clipboard', '-i'], { stdio: ['pipe', 'ignore', 'ignore'] });
      xclip.once('error', reject);
      xclip.once('exit', (status) => (status === 0 ? resolve() : reject(new Error(`xclip: status ${status}`))));
      xclip.stdin.end(t);
    });
  } else {
    await page.evaluate((t) => navigator.clipboard.writeText(t), t);
  }
}
export const clipboard = async (page) => (engine === 'webkit'
  ? (await exec('xclip', ['-selection', 'clipboard', '-o'], { maxBuffer: 1 << 24 })).stdout
  : page.evaluate(() => navigator.clipboard.readText()));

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
