// The core's edit in WebAssembly inside headless Chromium: bench/core_timing
// built by Emscripten, run in a page, its lines read from the console. Build
// it in a build directory of its own (the site's preset leaves benchmarks
// out), e.g.
//   cmake --preset web -B build-web-timing -DTARVELIN_WITH_BENCH=ON -DTARVELIN_FRONT_END=none
//   cmake --build build-web-timing --target core_timing
//   node bench/web/core_timing.mjs [--build build-web-timing] [--runs 3] [--playwright DIR]
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { root, fail, options, launch } from './browser.mjs';
import { serve } from './serve.mjs';

const opts = options({ build: join(root, 'build-web-timing'), runs: 3, playwright: '' });
const bench = join(opts.build, 'bench');
if (!existsSync(join(bench, 'core_timing.wasm'))) fail(`no core_timing.wasm in ${bench}: build it first`);
if (!(opts.runs >= 1)) fail('--runs needs a positive number');
const server = await serve({ '/': bench });
const browser = await launch(opts.playwright);
try {
  for (let run = 0; run < opts.runs; run++) {
    const page = await browser.newPage();
    const lines = [];
    const finished = new Promise((done, failed) => {
      page.on('console', (message) => {
        if (message.type() !== 'log') return;
        lines.push(message.text().replace(/ +/g, ' '));
        if (message.text().startsWith('C library edit')) done();
      });
      page.on('pageerror', (error) => failed(error));
      setTimeout(() => failed(new Error('no result within 120 s')), 120000).unref();
    });
    // The program is fetched relative to the page: both are served from one folder.
    await page.route('**/core_timing.html', (route) => route.fulfill({
      path: join(root, 'bench', 'web', 'core_timing.html') }));
    await page.goto(`${server.url}/core_timing.html`);
    await finished.catch((error) => fail(`run ${run + 1}: ${error.message}`));
    console.log(`run ${run + 1}: ${lines.join('; ')}`);
    await page.close();
  }
} finally {
  await browser.close();
  server.close();
}
