#!/usr/bin/env node
// Takes docs/window-web.png: the web page's window in headless Chromium, at a
// viewport that holds it (640 x 480 CSS pixels, one device pixel each), after
// typing the same equation as the desktop pictures (a = 1, b = -3, c = 2:
// "2.00 et 1.00"), cropped to the window's frame; and docs/window-phone.png:
// the same on a phone's touch screen (390 x 844 CSS pixels, two device pixels
// each), the minus of b tapped on the page's own key. Builds nothing: serves the
// built site (cmake --preset web && cmake --build --preset web) on 127.0.0.1.
// Needs Debian's chromium and playwright-core (tools/setup.sh installs it in
// tests/web; --playwright DIR names another place).
//   node tools/screenshot_web.mjs [--site DIR] [--out FILE] [--phone-out FILE] [--allow-missing]
// A picture without the page's fonts or icon would not be the window's; the
// script refuses to take one unless --allow-missing says to (with a warning).
import { existsSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { root, fail, options, launch } from '../bench/web/browser.mjs';
import { serve } from '../bench/web/serve.mjs';

const opts = options({
  site: join(root, 'build-web', 'site'), out: join(root, 'docs', 'window-web.png'),
  'phone-out': join(root, 'docs', 'window-phone.png'), playwright: '', 'allow-missing': false,
});
if (!existsSync(join(opts.site, 'index.html'))) {
  fail(`no site in ${opts.site}: build it first (cmake --preset web && cmake --build --preset web)`);
}
const server = await serve({ '/': opts.site });
const browser = await launch(opts.playwright);
// One picture: the page opened in a context of these options, the equation
// typed by type(page), the window's frame written to out.
async function picture(contextOptions, type, out) {
  const context = await browser.newContext(contextOptions);
  const page = await context.newPage();
  const missing = [];
  page.on('response', (response) => { if (response.status() >= 400) missing.push(response.url()); });
  page.on('pageerror', (error) => fail(`the page threw: ${error.message}`));
  await page.goto(`${server.url}/`);
  await page.waitForSelector('#aEdit:focus');
  await type(page);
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
  const { width } = contextOptions.viewport;
  if (!box || box.width > width) fail('the window is wider than the viewport');
  await frame.screenshot({ path: resolve(out), animations: 'disabled', caret: 'hide' });
  console.log(`wrote ${resolve(out)} (${box.width} x ${box.height})`);
  await context.close();
  return box;
}

try {
  // At load the "0" of a is selected: the first key replaces it.
  const box = await picture({ viewport: { width: 640, height: 480 }, deviceScaleFactor: 1 }, async (page) => {
    await page.keyboard.type('1');
    await page.keyboard.press('Tab');
    await page.keyboard.type('-3');
    await page.keyboard.press('Tab');
    await page.keyboard.type('2');
  }, opts.out);
  if (box.height > 480) fail('the window does not fit the viewport');
  // On the phone, b's minus comes from the page's key beside it, which also
  // gives b the focus with its "0" selected.
  await picture({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
    async (page) => {
      await page.keyboard.type('1');
      await page.locator('#bEdit ~ .key[aria-label="moins"]').first().tap();
      // The tap's click may reach the page after the tap has returned.
      await page.waitForFunction(() => document.getElementById('bEdit').value === '-');
      await page.keyboard.type('3');
      await page.locator('#cEdit').tap();
      await page.keyboard.press('Backspace');
      await page.keyboard.type('2');
    }, opts['phone-out']);
} finally {
  await browser.close();
  server.close();
}
