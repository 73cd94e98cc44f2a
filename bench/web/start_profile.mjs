// Where a first visit's time goes until the page is ready for a key: the
// page's JavaScript and WebAssembly, sampled by Chromium's profiler every
// 0.1 ms from the navigation to the moment a has the focus, summed by
// function over RUNS first visits (a fresh browser context each) and given
// as milliseconds per visit. "(program)" is the browser's own work on the
// page's thread (parsing, style, layout, compiling), "(idle)" the thread
// waiting (for the network, for compiling on other threads).
//   node bench/web/start_profile.mjs [--site DIR] [--runs N] [--top N] [--playwright DIR]
import { readFileSync, existsSync } from 'node:fs';
import { join } from 'node:path';
import { root, fail, options, launch } from './browser.mjs';
import { serve } from './serve.mjs';

const opts = options({ site: join(root, 'build-web', 'site'), runs: 10, top: 20, playwright: '' });
if (!existsSync(join(opts.site, 'tarvelin.wasm'))) {
  fail(`no site in ${opts.site}: build it first (cmake --preset web && cmake --build --preset web)`);
}
if (!(opts.runs >= 1) || !(opts.top >= 1)) fail('--runs and --top need a positive number');
const marksScript = readFileSync(join(root, 'bench', 'web', 'marks.js'), 'utf8');
const server = await serve({ '/': opts.site });
const browser = await launch(opts.playwright);
const total = new Map();
let focus = 0;
for (let run = 0; run < opts.runs; run++) {
  const context = await browser.newContext({ viewport: { width: 640, height: 480 } });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
  await cdp.send('Profiler.start');
  await page.addInitScript(marksScript);
  await page.goto(`${server.url}/`, { waitUntil: 'commit' });
  focus += await page.evaluate(() => window.__marks.focused.then(() => window.__marks.focus));
  const { profile } = await cdp.send('Profiler.stop');
  const nodes = new Map(profile.nodes.map((node) => [node.id, node]));
  // Each sample's interval is the time to the next one (microseconds).
  profile.samples.forEach((id, i) => {
    const frame = nodes.get(id).callFrame;
    const name = `${frame.functionName || '(anonymous)'}${frame.url ? ` ${frame.url.split('/').pop()}` : ''}`;
    const delta = profile.timeDeltas[i + 1] ?? 0;
    total.set(name, (total.get(name) || 0) + delta);
  });
  await context.close();
}
await browser.close();
server.close();
console.log(`${opts.runs} first visits, a focused after ${(focus / opts.runs).toFixed(1)} ms on average; ` +
            'self time per visit, ms:');
for (const [name, micro] of [...total].sort((x, y) => y[1] - x[1]).slice(0, opts.top)) {
  console.log(`${(micro / 1000 / opts.runs).toFixed(2).padStart(8)}  ${name}`);
}
