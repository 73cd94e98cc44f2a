// The page as a whole: what the accessibility tree says, the browser's word
// that it can be installed, a reload with the network off, and the window's size and place in a small and a desktop
// viewport.
import assert from 'node:assert/strict';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { chromium } from 'playwright-core';
import {
  chromiumPath, closeWindow, engine, errorBox, openWindow, paste, server, solutions, suite, text,
  waitForBoxClosed, waitForFocus,
} from './harness.mjs';

suite();

// The nodes of Chromium's accessibility tree that are not ignored, each as
// { role, name, description, live, readonly, text } (text: the names of its
// static text descendants, joined).
async function accessibilityTree(page) {
  const cdp = await page.context().newCDPSession(page);
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  await cdp.detach();
  const byId = new Map(nodes.map((n) => [n.nodeId, n]));
  const property = (n, name) => n.properties?.find((p) => p.name === name)?.value.value;
  const textOf = (n) => (n.role?.value === 'StaticText' ? n.name?.value ?? ''
    : (n.childIds ?? []).map((id) => byId.get(id)).filter(Boolean).map(textOf).join(''));
  return nodes.filter((n) => !n.ignored).map((n) => ({
    role: n.role?.value,
    name: n.name?.value ?? '',
    description: n.description?.value ?? '',
    live: property(n, 'live'),
    readonly: property(n, 'readonly'),
    text: textOf(n),
  }));
}

// Chromium only: the tree is read through its DevTools protocol, which neither
// Firefox's BiDi nor WebKit's classic WebDriver offers. The same names come
// from the same markup (<label for>, <legend>, aria-labelledby, aria-live) in
// every engine, and the other engines' tests find the error box and its
// button by role and name (harness.mjs, errorBox).
if (engine === 'chromium') test('the accessibility tree: fields named by their labels, the group, the live region, the error box', async () => {
  const w = await openWindow({ clipboard: true });
  const { page } = w;
  await page.keyboard.type('1');
  await page.keyboard.press('Tab');
  await page.keyboard.type('-3');
  let tree = await accessibilityTree(page);
  const boxes = tree.filter((n) => n.role === 'textbox');
  assert.deepEqual(boxes.map((n) => [n.name, n.readonly]), [
    ['Valeur de a :', false], ['Valeur de b :', false], ['Valeur de c :', false], ['Solutions :', true]]);
  assert.deepEqual(tree.filter((n) => n.role === 'group').map((n) => n.name), ['À propos']);
  // One polite live region, which says the solutions' new text.
  const live = tree.filter((n) => n.live && n.live !== 'off');
  assert.deepEqual(live.map((n) => [n.live, n.text]), [['polite', '3.00 et 0.00']]);
  assert.equal(tree.filter((n) => n.role === 'alertdialog').length, 0, 'no error box yet');

  await paste(page, '1e400');
  await errorBox(page).waitFor();
  tree = await accessibilityTree(page);
  const dialogs = tree.filter((n) => n.role === 'alertdialog');
  assert.deepEqual(dialogs.map((n) => [n.name, n.description]), [['Tarvelin', 'Floating point overflow.']]);
  assert.ok(tree.some((n) => n.role === 'button' && n.name === 'OK'), 'an OK button');
  // The window behind the modal box is out of the tree.
  assert.equal(tree.filter((n) => n.role === 'textbox').length, 0, 'the fields hidden behind the box');
  await page.keyboard.press('Escape');
  await waitForBoxClosed(page, 'Escape');
  await closeWindow(w);
});

// Chromium only: installability is its own judgement, asked through its
// DevTools protocol. Firefox and WebKitGTK install no web apps; what they
// share, the worker and the offline reload, is tested in each.
if (engine === 'chromium') test('the browser finds the page installable as an app', async () => {
  // A browser profile of its own: the tests' other contexts are private
  // windows, where nothing can be installed.
  const profile = await mkdtemp(path.join(tmpdir(), 'tarvelin-profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath, headless: true, args: ['--no-sandbox'],
  });
  try {
    const page = context.pages()[0] ?? await context.newPage();
    await page.goto(server.origin + '/');
    await page.waitForSelector('#aEdit:focus');
    await page.evaluate(async () => { await navigator.serviceWorker.ready; });
    const devtools = await context.newCDPSession(page);
    const { errors } = await devtools.send('Page.getAppManifest');
    assert.deepEqual(errors, [], 'manifest errors');
    const { installabilityErrors } = await devtools.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, [], 'what the browser finds missing for an app');
  } finally {
    await context.close();
    await rm(profile, { recursive: true, force: true });
  }
});

test('once visited, the page works with the network off', async () => {
  const w = await openWindow();
  const { context, page } = w;
  // Ready: a worker is active, which it becomes once it has cached the site.
  await page.evaluate(async () => { await navigator.serviceWorker.ready; });
  // Firefox's BiDi and WebKit's WebDriver cannot take one page off the
  // network: there the server goes down instead, which the browser sees the
  // same way, a connection that fails.
  if (engine === 'chromium') await context.setOffline(true);
  else server.setOffline(true);
  await page.reload();
  await page.waitForSelector('#aEdit:focus');
  await page.keyboard.type('1');
  assert.equal(await solutions(page), '0.00');
  // Whatever the page asks for offline comes from the worker's cache: a
  // failed load would be a console error, which closeWindow reports.
  assert.deepEqual(await loadedFonts(page), ['Comic Neue', 'Liberation Sans']);
  if (engine === 'chromium') await context.setOffline(false);
  else server.setOffline(false);
  await closeWindow(w);
});

// The font families the page has loaded, sorted.
const loadedFonts = (page) => page.evaluate(async () => {
  await document.fonts.ready;
  const loaded = [...document.fonts].filter((f) => f.status === 'loaded').map((f) => f.family.replace(/["']/g, ''));
  return [...new Set(loaded)].sort();
});

const within = (actual, expected, what) =>
  assert.ok(Math.abs(actual - expected) <= 1, `${what}: ${actual}, expected ${expected}`);

test('a desktop viewport shows the window at its size, centred', async () => {
  const w = await openWindow({ viewport: { width: 1024, height: 768 } });
  const { page } = w;
  // MiniBrowser's window has its toolbar in it: its viewport comes out within
  // a few pixels of the one asked for. The window is centred in the one there is.
  const [width, height] = await page.evaluate(() => [innerWidth, innerHeight]);
  const client = await page.locator('.form .client').boundingBox();
  within(client.width, 408, 'client width');
  within(client.height, 335, 'client height');
  const frame = await page.locator('.form').boundingBox();
  within(frame.x + frame.width / 2, width / 2, 'the window\'s centre, across');
  within(frame.y + frame.height / 2, height / 2, 'the window\'s centre, down');
  if (engine !== 'webkit') assert.deepEqual([width, height], [1024, 768], 'the viewport');
  // Its caption bar: the icon and the title.
  assert.deepEqual(await page.locator('.form .caption').evaluate((c) => [c.textContent.trim(), c.querySelector('img')?.naturalWidth ?? 0]),
    ['Tarvelin', 32]);
  // Its two fonts, from the site itself.
  assert.deepEqual(await loadedFonts(page), ['Comic Neue', 'Liberation Sans']);
  await closeWindow(w);
});

// A viewport smaller than the window with a mouse (a touch screen has a
// layout of its own: touch.test.mjs). Chromium only: Firefox's and WebKit's
// drivers size the browser's window, not its viewport, and MiniBrowser's
// window is at least 447 pixels wide. The page's scaling is the same code in
// every engine, and the desktop viewport above checks its placing in each.
for (const [width, height] of engine === 'chromium' ? [[360, 640], [640, 360]] : []) {
  test(`a small ${width} x ${height} viewport shows the whole window, scaled down to fit, and it works`, async () => {
    const w = await openWindow({ viewport: { width, height } });
    const { page } = w;
    const frame = await page.locator('.form').boundingBox();
    assert.ok(frame.x >= 0 && frame.y >= 0 && frame.x + frame.width <= width && frame.y + frame.height <= height,
      `the window ${JSON.stringify(frame)} inside the ${width} x ${height} viewport`);
    // As large as fits: it fills the viewport's width or its height.
    assert.ok(Math.abs(Math.max(frame.width / width, frame.height / height) - 1) < 0.01,
      `the window ${frame.width} x ${frame.height} fills the ${width} x ${height} viewport one way`);
    const client = await page.locator('.form .client').boundingBox();
    assert.ok(client.width < 408, `client width ${client.width}: scaled down`);
    assert.ok(Math.abs(client.width / client.height - 408 / 335) < 0.01,
      `client ${client.width} x ${client.height}: the same shape as 408 x 335`);
    // Nothing to scroll to: the page is exactly the viewport.
    assert.deepEqual(await page.evaluate(() => [document.documentElement.scrollWidth, document.documentElement.scrollHeight]),
      [width, height]);
    // The fields ask for a keyboard with digits, signs and the point.
    assert.deepEqual(await page.evaluate(() => ['aEdit', 'bEdit', 'cEdit'].map((id) => document.getElementById(id).inputMode)),
      ['decimal', 'decimal', 'decimal']);
    await page.locator('#cEdit').click();
    await waitForFocus(page, 'cEdit');
    // A field entered by a click keeps the caret where it was put:
    // after the "0", in the field's middle.
    await page.keyboard.type('5');
    assert.equal(await text(page, 'cEdit'), '05');
    assert.equal(await solutions(page), 'Pas de Solutions !');
    await closeWindow(w);
  });
}
