#!/usr/bin/env node
// Takes docs/window-web.png: the web page's window in headless Chromium, at a
// viewport that holds it (640 x 480 CSS pixels, one device pixel each), after
// typing the same equation as the desktop pictures (a = 1, b = -3, c = 2:
// "2.00 et 1.00"), cropped to the window's frame. Builds nothing: serves the
// built site (cmake --preset web && cmake --build --preset web) on 127.0.0.1.
// Needs Debian's chromium and playwright-core (tools/setup.sh installs it in
// tests/web; --playwright DIR names another place).
//   node tools/screenshot_web.mjs [--site DIR] [--out FILE] [--allow-missing]
// A picture without the page's fonts or icon would not be the window's; the
// script refuses to take one unless --allow-missing says to (with a warning).
import { existsSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { root, fail, options, launch } from '../bench/web/browser.mjs';
import { serve } from '../bench/web/serve.mjs';

const opts = options({
  site: join(root, 'build-web', 'site'), out: join(root, 'docs', 'window-web.png'),
  playwright: '', 'allow-missing': false,
});
if (!existsSync(join(opts.site, 'index.html'))) {
  fail(`no site in ${opts.site}: build it first (cmake --preset web && cmake --build --preset web)`);
}
const server = await serve({ '/': opts.site });
const browser = await launch(opts.playwright);
try {
  const context = await browser.newContext({ viewport: { width: 640, height: 480 }, deviceScaleFactor: 1 });
  const page = await context.newPage();
  const missing = [];
  page.on('response', (response) => { if (response.status() >= 400) missing.push(response.url()); });
  page.on('pageerror', (error) => fail(`the page threw: ${error.message}`));
  await page.goto(`${server.url}/`);
  await page.waitForSelector('#aEdit:focus');
  // At load the "0" of a is selected: the first key replaces it.
  await page.keyboard.type('1');
  await page.keyboard.press('Tab');
  await page.keyboard.type('-3');
  await page.keyboard.press('Tab');
  await page.keyboard.type('2');
  const solutions = await page.inputValue('#sEdit');
  if (solutions !== '2.00 et 1.00') fail(`the solutions read "${solutions}", not "2.00 et 1.00"`);
  await page.evaluate(() => document.fonts.ready);
  const notShown = await page.evaluate(() => {
    const faces = [...document.fonts].filter((face) => face.status !== 'loaded')
      .map((face) => `font ${face.family} (${face.status})`);
    const images = [...document.images].filter((image) => !image.hidden && !(image.complete && image.naturalWidth))
      .map((image) => `image ${image.getAttribute('src')}`);
    return faces.concat(images);
  });
  if (notShown.length || missing.length) {
    const what = [...notShown, ...missing.map((url) => `missing ${url.replace(server.url, '')}`)].join(', ');
    if (!opts['allow-missing']) fail(`the page lacks what the window shows: ${what}`);
    console.warn(`warning: taken without: ${what}`);
  }
  // The window's frame: the program's one form, the caption bar and the client.
  const frame = page.locator('div.form:not([hidden])');
  if ((await frame.count()) !== 1) fail(`${await frame.count()} window frames in the page, not one`);
  const box = await frame.boundingBox();
  if (!box || box.width > 640 || box.height > 480) fail('the window does not fit the viewport');
  await frame.screenshot({ path: resolve(opts.out), animations: 'disabled', caret: 'hide' });
  console.log(`wrote ${resolve(opts.out)} (${box.width} x ${box.height})`);
} finally {
  await browser.close();
  server.close();
}
