// The three browser engines the page is tested in, behind one small driver:
// Chromium through playwright-core (its own page object), Firefox ESR through
// WebDriver BiDi with puppeteer-core, and WebKitGTK's MiniBrowser through
// WebKitWebDriver (classic WebDriver) with selenium-webdriver.
//
// The tests are written against the part of Playwright's page that they use
// (keyboard, mouse, locators by CSS or by role, waits, evaluate, reload), so
// Chromium needs nothing here. For the two others, `EnginePage` gives that same
// part on top of a few primitives each engine implements:
//   run(source, args)  calls a function, given as its source text, in the page
//                      and resolves to its (JSON) result, awaiting a promise
//   keys(combo)        presses one key, with modifiers ("Shift+Insert")
//   typeText(text)     types the characters of a text, one key each
//   pointer(actions)   mouse moves, presses and releases, in CSS pixels
//   load(url) / reload(), screenshot(file), cookies(), close()
//
// Functions travel as source text and are compiled by the driver, never by
// the page: the page's content policy allows no eval.
import { execFile, spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';

const run = promisify(execFile);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// What every page records in itself, where the driver cannot watch the page
// from outside (WebKit's classic WebDriver has no console or error events):
// console errors, uncaught errors and rejections, content policy violations,
// and the keys' keyups, which tell when a real X key has been handled. It can
// only be put in once the page has loaded: an error while it loads shows in
// WebKit as a window that does not come up (openWindow waits for the focus in
// a), and Chromium's and Firefox's runs see the load whole.
const recorderSource = `() => {
  if (window.__tarvelinWatch) return;
  const w = window.__tarvelinWatch = { errors: [], keyups: 0 };
  const error = console.error.bind(console);
  console.error = (...args) => { w.errors.push('console: ' + args.map(String).join(' ')); error(...args); };
  window.addEventListener('error', (e) => w.errors.push('page error: ' + e.message));
  window.addEventListener('unhandledrejection', (e) => w.errors.push('page error: ' + String(e.reason)));
  document.addEventListener('securitypolicyviolation',
    (e) => w.errors.push('console: securitypolicyviolation: ' + e.violatedDirective + ' ' + e.blockedURI));
  window.addEventListener('keyup', () => { ++w.keyups; }, true);
}`;

// Finds the elements of a locator's query in the page: { css } or
// { role, name: string | { source, flags } }, inside { within } if given, and
// visible only where Playwright's role queries are (a closed dialog and what
// it holds are no role at all).
const resolverSource = `function resolve(q) {
  const visible = (e) => e.getClientRects().length > 0 && getComputedStyle(e).visibility !== 'hidden';
  const implicitRole = (e) => {
    const tag = e.localName;
    if (tag === 'button') return 'button';
    if (tag === 'input' && !['button', 'checkbox', 'radio', 'submit', 'reset', 'hidden'].includes(e.type)) return 'textbox';
    if (tag === 'dialog') return 'dialog';
    if (tag === 'fieldset') return 'group';
    return '';
  };
  const textOf = (ids) => ids.split(/\\s+/).map((id) => document.getElementById(id)?.textContent ?? '').join(' ').trim();
  const nameOf = (e) => {
    if (e.hasAttribute('aria-labelledby')) return textOf(e.getAttribute('aria-labelledby'));
    if (e.hasAttribute('aria-label')) return e.getAttribute('aria-label').trim();
    if (e.labels?.length) return [...e.labels].map((l) => l.textContent).join(' ').trim();
    return e.textContent.replace(/\\s+/g, ' ').trim();
  };
  const scopes = q.within ? resolve(q.within) : [document];
  const found = [];
  for (const scope of scopes) {
    if (q.css) { found.push(...scope.querySelectorAll(q.css)); continue; }
    for (const e of scope.querySelectorAll('*')) {
      if ((e.getAttribute('role') || implicitRole(e)) !== q.role || !visible(e)) continue;
      const name = nameOf(e);
      const n = q.name;
      if (n === undefined || (typeof n === 'string' ? name === n : new RegExp(n.source, n.flags).test(name))) found.push(e);
    }
  }
  return found;
}`;

// A locator: the elements a query finds when it is used, as Playwright's are.
class Locator {
  constructor(page, query) {
    this.page = page;
    this.query = query;
  }

  getByRole(role, { name } = {}) {
    const query = { role, name: name instanceof RegExp ? { source: name.source, flags: name.flags } : name };
    if (this.query) query.within = this.query;
    return new Locator(this.page, query);
  }

  // Calls fn(element, arg) in the page on the first element found.
  evaluate(fn, arg) {
    return this.page.run(`(q, arg) => {
      ${resolverSource}
      const e = resolve(q)[0];
      if (!e) throw new Error('no element for ' + JSON.stringify(q));
      return (${fn})(e, arg);
    }`, [this.query, arg]);
  }

  count() {
    return this.page.run(`(q) => { ${resolverSource} return resolve(q).length; }`, [this.query]);
  }

  isVisible() {
    return this.page.run(`(q) => { ${resolverSource} const e = resolve(q)[0]; return !!e && e.getClientRects().length > 0; }`, [this.query]);
  }

  inputValue() {
    return this.evaluate((e) => e.value);
  }

  async waitFor({ state = 'visible', timeout = this.page.patience } = {}) {
    const want = state !== 'hidden' && state !== 'detached';
    await this.page.waitUntil(async () => (await this.isVisible()) === want, timeout,
      () => `${JSON.stringify(this.query)} to be ${state}`);
  }

  async boundingBox() {
    return this.evaluate((e) => {
      const r = e.getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height };
    });
  }

  async click({ clickCount = 1 } = {}) {
    await this.waitFor();
    const b = await this.boundingBox();
    await this.page.mouse.click(b.x + b.width / 2, b.y + b.height / 2, { clickCount });
  }

  async tap() {
    throw new Error(`${this.page.engine} has no touch emulation here: touch is tested in Chromium`);
  }
}

// The part of Playwright's page the tests use, on an engine's primitives.
class EnginePage {
  constructor(engine, patience) {
    this.engine = engine;
    this.patience = patience;
    const page = this;
    this.keyboard = {
      press: (combo) => page.keys(combo),
      type: (text) => page.typeText(text),
      // One input of several characters, as an input method or a keyboard's
      // suggested word gives them: neither WebDriver has one (their key
      // actions are a character each), and the editing command that
      // puppeteer's sendCharacter uses fires no beforeinput, which would
      // bypass what is tested. Chromium's tests cover it.
      insertText: async () => {
        throw new Error(`${engine}: no driver input gives several characters at once; tested in Chromium`);
      },
    };
    this.mouse = {
      x: 0,
      y: 0,
      click: async (x, y, { clickCount = 1 } = {}) => {
        await page.click(x, y, clickCount);
        Object.assign(page.mouse, { x, y });
      },
      move: async (x, y, { steps = 1 } = {}) => {
        const { x: x0, y: y0 } = page.mouse;
        const actions = [];
        for (let i = 1; i <= steps; ++i) actions.push({ move: [x0 + ((x - x0) * i) / steps, y0 + ((y - y0) * i) / steps] });
        await page.pointer(actions);
        Object.assign(page.mouse, { x, y });
      },
      down: () => page.pointer([{ move: [page.mouse.x, page.mouse.y] }, { down: true }]),
      up: () => page.pointer([{ move: [page.mouse.x, page.mouse.y] }, { up: true }]),
    };
  }

  async click(x, y, count) {
    const actions = [{ move: [x, y] }];
    for (let i = 0; i < count; ++i) actions.push({ down: true }, { up: true });
    await this.pointer(actions);
  }

  locator(css) { return new Locator(this, { css }); }
  getByRole(role, options) { return new Locator(this, null).getByRole(role, options); }

  evaluate(fn, arg) { return this.run(`(arg) => (${fn})(arg)`, [arg]); }
  title() { return this.run('() => document.title', []); }

  async waitUntil(check, timeout, what) {
    const end = Date.now() + timeout;
    for (;;) {
      if (await check()) return;
      if (Date.now() > end) throw new Error(`timed out after ${timeout} ms waiting for ${what()}`);
      await sleep(20);
    }
  }

  async waitForFunction(fn, arg, { timeout = this.patience } = {}) {
    await this.waitUntil(() => this.evaluate(fn, arg), timeout, () => `${fn} to be true`);
  }

  async waitForSelector(css, { timeout = this.patience } = {}) {
    await this.waitUntil(() => this.run('(css) => !!document.querySelector(css)', [css]), timeout,
      () => `"${css}"`);
  }

  // The errors the page recorded in itself since its last load, moved into
  // `errors` (called before the page goes away and by closeWindow).
  async takeRecorded(errors) {
    const recorded = await this.run('() => { const w = window.__tarvelinWatch; if (!w) return ["the page\'s recorder is missing"]; return w.errors.splice(0); }', []);
    errors.push(...recorded);
  }

  record() { return this.run(recorderSource, []); }
}

// Key names as Playwright writes them, split into modifiers and the key.
function splitCombo(combo) {
  const parts = combo === '+' ? ['+'] : combo.split(/\+(?=.)/);
  return { modifiers: parts.slice(0, -1), key: parts.at(-1) };
}

// A violation of the content policy shows as an event in the document: this
// runs before the page's scripts, as the driver's (Chromium's and Firefox's
// preload scripts), so the policy does not stop it, and makes the event a
// console error, which the watchers report.
export function reportPolicyViolations() {
  document.addEventListener('securitypolicyviolation', (e) => {
    console.error(`securitypolicyviolation: ${e.violatedDirective} ${e.blockedURI}`);
  });
}

// ---- Firefox ESR: puppeteer-core over WebDriver BiDi ----------------------

export const firefoxPath = process.env.TARVELIN_FIREFOX || '/usr/bin/firefox-esr';

class FirefoxPage extends EnginePage {
  constructor(page, patience) {
    super('firefox', patience);
    this.page = page;
  }

  run(source, args) {
    return this.page.evaluate(`(${source}).apply(null, ${JSON.stringify(args)})`);
  }

  async keys(combo) {
    const { modifiers, key } = splitCombo(combo);
    for (const m of modifiers) await this.page.keyboard.down(m);
    await this.page.keyboard.press(key === 'Space' ? ' ' : key);
    for (const m of modifiers.reverse()) await this.page.keyboard.up(m);
  }

  typeText(text) { return this.page.keyboard.type(text); }

  // A double or triple click is one click with its count, as Firefox counts
  // them: separate presses there select no word or line.
  async click(x, y, count) { await this.page.mouse.click(x, y, { count }); }

  async pointer(actions) {
    for (const a of actions) {
      if (a.move) await this.page.mouse.move(...a.move);
      if (a.down) await this.page.mouse.down();
      if (a.up) await this.page.mouse.up();
    }
  }

  async reload() { await this.page.reload(); }
  screenshot(options) { return this.page.screenshot(options); }
  async takeRecorded() { /* puppeteer watches the page from outside */ }
}

export async function launchFirefox() {
  const { default: puppeteer } = await import('puppeteer-core');
  return puppeteer.launch({
    browser: 'firefox',
    executablePath: firefoxPath,
    headless: true,
    extraPrefsFirefox: {
      // navigator.clipboard for the tests' own writes and reads, without the
      // paste menu Firefox shows a user who has not clicked.
      'dom.events.asyncClipboard.readText': true,
      'dom.events.testing.asyncClipboard': true,
      // The page's users are French: the engines other than Chromium run the
      // whole suite in French (Chromium sets it per context).
      'intl.accept_languages': 'fr-FR',
    },
  });
}

// A private context with the page open on `url`, watched: { context, page }.
export async function openFirefox(browser, url, watch, { viewport, patience }) {
  const context = await browser.createBrowserContext();
  const p = await context.newPage();
  p.setDefaultTimeout(patience);
  if (viewport) await p.setViewport(viewport);
  p.on('request', (request) => watch.onRequest(request.url()));
  p.on('console', (message) => {
    if (message.type() === 'error') watch.errors.push(`console: ${message.text()}`);
  });
  p.on('pageerror', (error) => watch.errors.push(`page error: ${error.message}`));
  await p.evaluateOnNewDocument(reportPolicyViolations);
  await p.goto(url);
  const page = new FirefoxPage(p, patience);
  page.context = () => ctx;
  const ctx = {
    cookies: () => p.cookies(),
    close: () => context.close(),
  };
  return { context: ctx, page };
}

// ---- WebKitGTK: MiniBrowser, WebKitWebDriver, selenium-webdriver ----------

export const webkitDriverPath = process.env.TARVELIN_WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver';
export const miniBrowserPath = process.env.TARVELIN_MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

// Keys the driver's synthesis gets wrong in an <input>: Shift+Insert pastes
// nothing, Shift+Delete types U+007F and Ctrl+Insert copies nothing. The X
// server's own key events, from xdotool, do what a user's keyboard does.
const realXKeys = new Map([['Shift+Insert', 'shift+Insert'], ['Shift+Delete', 'shift+Delete'], ['Control+Insert', 'ctrl+Insert']]);

class WebKitPage extends EnginePage {
  constructor(driver, selenium, patience) {
    super('webkit', patience);
    this.driver = driver;
    this.selenium = selenium;
  }

  async run(source, args) {
    const result = await this.driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      Promise.resolve().then(() => (${source}).apply(null, ${JSON.stringify(args)}))
        .then((value) => done({ value: value === undefined ? null : value }), (e) => done({ error: String(e && e.stack || e) }));`);
    if (result.error) throw new Error(result.error);
    return result.value;
  }

  seleniumKey(name, withControl) {
    const { Key } = this.selenium;
    const named = {
      Control: Key.CONTROL, Shift: Key.SHIFT, Alt: Key.ALT, Enter: Key.ENTER, Escape: Key.ESCAPE, Tab: Key.TAB,
      Backspace: Key.BACK_SPACE, Delete: Key.DELETE, Insert: Key.INSERT, Home: Key.HOME, End: Key.END,
      ArrowLeft: Key.ARROW_LEFT, ArrowRight: Key.ARROW_RIGHT, ArrowUp: Key.ARROW_UP, ArrowDown: Key.ARROW_DOWN,
      Space: ' ',
    };
    if (named[name]) return named[name];
    if ([...name].length !== 1) throw new Error(`no WebDriver key for "${name}"`);
    // Ctrl with a letter is the letter's key, whatever its case.
    return withControl ? name.toLowerCase() : name;
  }

  async keys(combo) {
    if (realXKeys.has(combo)) {
      const { keyups } = await this.run('() => window.__tarvelinWatch', []);
      await run('xdotool', ['key', '--clearmodifiers', realXKeys.get(combo)]);
      // Handled once its keyup (the last of its events) reached the page.
      await this.waitUntil(async () => (await this.run('() => window.__tarvelinWatch.keyups', [])) > keyups,
        this.patience, () => `the page to get ${combo} from the X server`);
      return;
    }
    const { modifiers, key } = splitCombo(combo);
    const control = modifiers.includes('Control');
    let actions = this.driver.actions();
    for (const m of modifiers) actions = actions.keyDown(this.seleniumKey(m));
    const k = this.seleniumKey(key, control);
    actions = actions.keyDown(k).keyUp(k);
    for (const m of modifiers.reverse()) actions = actions.keyUp(this.seleniumKey(m));
    await actions.perform();
  }

  async typeText(text) {
    let actions = this.driver.actions();
    for (const ch of text) actions = actions.keyDown(ch).keyUp(ch);
    await actions.perform();
  }

  async pointer(list) {
    const { Origin } = this.selenium;
    let actions = this.driver.actions();
    for (const a of list) {
      if (a.move) actions = actions.move({ x: Math.round(a.move[0]), y: Math.round(a.move[1]), origin: Origin.VIEWPORT, duration: 0 });
      if (a.down) actions = actions.press();
      if (a.up) actions = actions.release();
    }
    await actions.perform();
  }

  async reload() {
    await this.takeRecorded(this.errors);
    await this.driver.navigate().refresh();
    await this.record();
  }

  async screenshot({ path: file } = {}) {
    const png = Buffer.from(await this.driver.takeScreenshot(), 'base64');
    if (file) await (await import('node:fs/promises')).writeFile(file, png);
    return png;
  }
}

// A free TCP port on 127.0.0.1 for the driver.
function freePort() {
  return new Promise((resolve, reject) => {
    const s = createServer();
    s.once('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

// Starts WebKitWebDriver on a free port: { url, close }.
export async function launchWebKit() {
  if (!process.env.DISPLAY) throw new Error('MiniBrowser needs an X server: run under tests/ui/with_xvfb.sh');
  // WebKitGTK takes its language from the C library's locale, which must
  // exist: a French one of our own (LOCPATH), none of the system's changed.
  const locales = await mkdtemp(path.join(tmpdir(), 'tarvelin-locale-'));
  await run('localedef', ['-i', 'fr_FR', '-f', 'UTF-8', path.join(locales, 'fr_FR.UTF-8')]).catch(() => {});
  if (!existsSync(path.join(locales, 'fr_FR.UTF-8', 'LC_CTYPE'))) throw new Error('localedef made no fr_FR.UTF-8 locale');
  const port = await freePort();
  const driver = spawn(webkitDriverPath, [`--port=${port}`, '--host=127.0.0.1'], {
    stdio: ['ignore', 'ignore', 'pipe'],
    // MiniBrowser, which the driver starts, takes its language from here: in
    // French, as Firefox is. (LANGUAGE alone is ignored under the C locale.)
    env: { ...process.env, LOCPATH: locales, LANG: 'fr_FR.UTF-8', LANGUAGE: 'fr_FR', LC_ALL: '' },
  });
  let log = '';
  driver.stderr.on('data', (d) => { log += d; });
  const url = `http://127.0.0.1:${port}`;
  const end = Date.now() + 20_000;
  for (;;) {
    const up = await fetch(`${url}/status`).then((r) => r.ok, () => false);
    if (up) break;
    if (driver.exitCode !== null || Date.now() > end) throw new Error(`WebKitWebDriver did not start: ${log}`);
    await sleep(50);
  }
  return {
    url,
    close: async () => {
      if (driver.exitCode === null) {
        await new Promise((resolve) => {
          driver.once('exit', resolve);
          driver.kill();
        });
      }
      await rm(locales, { recursive: true, force: true });
    },
  };
}

// A MiniBrowser session (its own ephemeral storage) with the page open on
// `url`: { context, page }. viewport: the window's inner size in CSS pixels.
export async function openWebKit(service, url, watch, { viewport, patience }) {
  const selenium = await import('selenium-webdriver');
  const driver = await new selenium.Builder().usingServer(service.url).withCapabilities({
    browserName: 'MiniBrowser',
    'webkitgtk:browserOptions': { binary: miniBrowserPath, args: ['--automation'] },
  }).build();
  const page = new WebKitPage(driver, selenium, patience);
  page.errors = watch.errors;
  try {
    if (viewport) {
      // The window's size includes MiniBrowser's own toolbar: set it, then
      // mend by what the viewport came out as.
      await driver.manage().window().setRect({ width: viewport.width, height: viewport.height });
      const inner = await driver.executeScript('return [innerWidth, innerHeight]');
      await driver.manage().window().setRect({
        width: 2 * viewport.width - inner[0], height: 2 * viewport.height - inner[1] });
    }
    await driver.get(url);
    await page.record();
    // Real X keys go to the window that has the X focus: make sure it is
    // this one, whatever the window manager made of its start.
    await run('xdotool', ['search', '--sync', '--onlyvisible', '--class', 'MiniBrowser', 'windowactivate']);
    await page.waitUntil(() => page.run('() => document.hasFocus()', []), patience, () => 'MiniBrowser to have the focus');
  } catch (e) {
    await driver.quit();
    throw e;
  }
  const ctx = {
    cookies: () => driver.manage().getCookies(),
    close: () => driver.quit(),
  };
  page.context = () => ctx;
  return { context: ctx, page };
}
