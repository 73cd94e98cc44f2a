// The web page's benchmarks in headless Chromium, beside a floor page
// (bench/web/floor.html: one field copied into a second on each input):
// - ready time: from the navigation's start to the solutions text of a first
//   key ("1") typed into a, over RUNS first visits, each in a fresh browser
//   context (empty HTTP cache, no service worker yet), the two pages
//   alternated, in a desktop's viewport (640 x 480) and a phone's (390 x 844
//   at 3 device pixels per CSS pixel, touch: the page's touch layout);
//   --against DIR times a second build of the site (say, one without a
//   change) as a third page, alternated with the others;
// - keystroke: from a key's keydown to the solutions text set, for KEYS keys
//   typed into a, b and c (digits, a sign, Backspace, End, Tab).
// Times are taken inside the page (bench/web/marks.js); see
// docs/performance.md for the method.
//   node bench/web/page_bench.mjs [--site DIR] [--runs N] [--keys N]
//        [--against DIR] [--playwright DIR] [--json FILE]
import { readFileSync, writeFileSync, existsSync } from 'node:fs';
import { join } from 'node:path';
import os from 'node:os';
import { root, fail, options, launch } from './browser.mjs';
import { serve } from './serve.mjs';

const opts = options({
  site: join(root, 'build-web', 'site'), runs: 20, keys: 600, playwright: '', json: '', against: '',
});
if (opts.against && !existsSync(join(opts.against, 'tarvelin.wasm'))) fail(`no site in ${opts.against}`);
if (!existsSync(join(opts.site, 'index.html')) || !existsSync(join(opts.site, 'tarvelin.wasm'))) {
  fail(`no site in ${opts.site}: build it first (cmake --preset web && cmake --build --preset web)`);
}
if (!(opts.runs >= 1) || !(opts.keys >= 1)) fail('--runs and --keys need a positive number');

const marksScript = readFileSync(join(root, 'bench', 'web', 'marks.js'), 'utf8');
const mounts = { '/': opts.site, '/floor/': join(root, 'bench', 'web'),
                 ...(opts.against ? { '/before/': opts.against } : {}) };
// First visits come from a plain static server, as the site would be served.
// The keystrokes are timed on a second one that makes the pages cross-origin
// isolated: that gives the page's clock 5 us steps instead of Chromium's
// coarsened 100 us. Isolation costs a first visit a process of its own (it
// made the floor page's load three times slower and far noisier), which is
// why the first visits do without it.
const plain = await serve(mounts);
const isolated = await serve(mounts, 0, { isolated: true });
const paths = { tarvelin: '', floor: 'floor/floor.html', before: 'before/' };
const address = (server, name) => `${server.url}/${paths[name]}`;
// The first visits' two screens.
const viewports = {
  desktop: { viewport: { width: 640, height: 480 } },
  phone: { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
};
const pages = opts.against ? ['tarvelin', 'before', 'floor'] : ['tarvelin', 'floor'];
const browser = await launch(opts.playwright);

function quantile(sorted, q) {
  const position = (sorted.length - 1) * q;
  const low = Math.floor(position), high = Math.ceil(position);
  return sorted[low] + (sorted[high] - sorted[low]) * (position - low);
}
function summary(values) {
  const s = [...values].sort((x, y) => x - y);
  return { n: s.length, median: quantile(s, 0.5), p25: quantile(s, 0.25), p75: quantile(s, 0.75),
           p95: quantile(s, 0.95), min: s[0], max: s[s.length - 1] };
}

async function openPage(context) {
  const page = await context.newPage();
  await page.addInitScript(marksScript);
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  return { page, problems };
}

// One first visit: navigation, the page focuses a, "1" typed as soon as it
// has, the solutions text waited for. Returns the page's own times.
async function firstVisit(name, screen) {
  const context = await browser.newContext(viewports[screen]);
  try {
    const { page, problems } = await openPage(context);
    await page.goto(address(plain, name), { waitUntil: 'commit' });
    await Promise.race([page.evaluate(() => window.__marks.focused),
                        new Promise((_, no) => setTimeout(no, 20000).unref())])
      .catch(() => fail(`${name}: a never had the focus`));
    await page.keyboard.press('1');
    // The first text set after the key's keydown: one set at load, if the
    // page made one, is not the key's.
    await page.waitForFunction(() => window.__marks.keys.length > 0 &&
                                     window.__marks.sets.some((set) => set.time >= window.__marks.keys[0].time),
                               null, { timeout: 10000 })
      .catch(() => fail(`${name}: no solutions text within 10 s of the key`));
    const result = await page.evaluate(() => {
      const m = window.__marks;
      const set = m.sets.find((s) => s.time >= m.keys[0].time);
      const nav = performance.getEntriesByType('navigation')[0];
      // Where the load's time went: the last script or module in.
      const loaded = performance.getEntriesByType('resource')
        .filter((e) => /\.(js|wasm)$/.test(e.name)).reduce((t, e) => Math.max(t, e.responseEnd), 0);
      return { response: nav.responseEnd, contentLoaded: nav.domContentLoadedEventStart, scripts: loaded,
               wasmAsked: m.wasmAsked, wasmReady: m.wasmReady, focus: m.focus, settled: m.settled,
               stamp: m.keys[0].stamp, key: m.keys[0].time, ready: set.time, value: set.value,
               workerAtStart: m.workerAtStart,
               // The page's service worker, registered during the visit (it
               // may claim the page once it runs, with nothing served by it).
               workerAtEnd: !!(navigator.serviceWorker && navigator.serviceWorker.controller) };
    });
    if (problems.length) fail(`${name}: the page threw: ${problems.join('; ')}`);
    const expected = name === 'floor' ? '1' : '0.00';
    if (result.value !== expected) fail(`${name}: the first text was "${result.value}", not "${expected}"`);
    if (result.workerAtStart) fail(`${name}: a service worker served a first visit`);
    return result;
  } finally {
    await context.close();
  }
}

// The keys typed for the keystroke figure. a = 1, b = -50, c = 6 first;
// then, in a, b and c in turn, the caret at the end, each digit typed and
// taken back with Backspace: every one of those keys changes the roots (the
// program sets the solutions text only when it changes). The floor page has
// one field and no Tab.
function keySequence(count, floor) {
  const keys = ['1', 'Tab', '-', '5', '0', 'Tab', '6', 'Tab'];
  while (keys.length < count) {
    keys.push('End');
    for (const digit of '0123456789') keys.push(digit, 'Backspace');
    keys.push('Tab');
  }
  return keys.filter((key) => !floor || key !== 'Tab').slice(0, count);
}

async function keystrokes(name) {
  const context = await browser.newContext({ viewport: { width: 640, height: 480 } });
  try {
    const { page, problems } = await openPage(context);
    await page.goto(address(isolated, name));
    await page.evaluate(() => window.__marks.focused);
    if (!(await page.evaluate(() => crossOriginIsolated))) fail(`${name}: the page is not cross-origin isolated`);
    const keys = keySequence(opts.keys, name === 'floor');
    for (const key of keys) await page.keyboard.press(key);
    // Every key handled: a round trip through the page after the last one.
    const { marks, last } = await page.evaluate(() => ({
      marks: { keys: window.__marks.keys, sets: window.__marks.sets },
      last: document.getElementById('sEdit').value }));
    if (problems.length) fail(`${name}: the page threw: ${problems.join('; ')}`);
    if (marks.keys.length !== keys.length) fail(`${name}: ${marks.keys.length} keydowns for ${keys.length} keys`);
    // Each key's time: its keydown to the first set of the solutions text
    // before the next keydown; keys that set no text (Tab, a text that is
    // not a number) are counted apart.
    const times = [];
    let changed = 0, previous = null, set = 0;
    for (let i = 0; i < marks.keys.length; i++) {
      const start = marks.keys[i].time;
      const end = i + 1 < marks.keys.length ? marks.keys[i + 1].time : Infinity;
      while (set < marks.sets.length && marks.sets[set].time < start) previous = marks.sets[set++].value;
      if (set < marks.sets.length && marks.sets[set].time < end) {
        times.push(marks.sets[set].time - start);
        if (marks.sets[set].value !== previous) changed++;
      }
    }
    // Without a wrapper that sees the text set there would be nothing to time.
    if (times.length === 0) fail(`${name}: no key set the solutions text (it reads "${last}")`);
    return { times, changed, keys: keys.length, last };
  } finally {
    await context.close();
  }
}

const ready = {};
for (const screen of Object.keys(viewports)) ready[screen] = Object.fromEntries(pages.map((name) => [name, []]));
for (let run = 0; run < opts.runs; run++) {
  // Alternated, and which goes first turns too, so that a noisy moment of
  // the machine falls on all of them.
  for (const screen of Object.keys(viewports)) {
    const order = pages.map((_, i) => pages[(i + run) % pages.length]);
    for (const name of order) ready[screen][name].push(await firstVisit(name, screen));
  }
}
const typing = { tarvelin: await keystrokes('tarvelin'), floor: await keystrokes('floor') };
await browser.close();
plain.close();
isolated.close();

const f = (x) => x.toFixed(1);
const g = (x) => x.toFixed(3);
const version = browser.version();
console.log(`chromium ${version} (headless), ${os.cpus().length} x ${os.cpus()[0].model}, ` +
            `load average ${os.loadavg().map((x) => x.toFixed(2)).join(' ')}`);
const rows = {};
const ratios = {};
for (const screen of Object.keys(viewports)) {
  const { width, height } = viewports[screen].viewport;
  const claimed = ready[screen].tarvelin.filter((r) => r.workerAtEnd).length;
  console.log(`\nready time, ${screen} (${width} x ${height}), ${opts.runs} first visits of each page (fresh context each: HTTP cache empty, no service worker), ms`);
  console.log(`(the page's own service worker had claimed it by the key's solutions text in ${claimed} of ${opts.runs} visits)`);
  console.log(`${'page'.padEnd(10)} ${'what'.padEnd(40)} median     p25 - p75        min - max`);
  rows[screen] = {};
  for (const name of pages) {
    const runs = ready[screen][name];
    const parts = {
      'the HTML in': runs.map((r) => r.response),
      'DOMContentLoaded': runs.map((r) => r.contentLoaded),
      'its scripts and wasm in': runs.map((r) => r.scripts),
      'the wasm asked for': runs.map((r) => r.wasmAsked),
      'the wasm compiled and instantiated': runs.map((r) => r.wasmReady),
      'a focused': runs.map((r) => r.focus),
      'the script that focused it returned': runs.map((r) => r.settled),
      'the key event made by the driver': runs.map((r) => r.stamp),
      'its keydown runs': runs.map((r) => r.key),
      'solutions text (ready time)': runs.map((r) => r.ready),
      'the driver\'s wait (made - returned)': runs.map((r) => r.stamp - r.settled),
      'ready time less the driver\'s wait': runs.map((r) => r.ready - (r.stamp - r.settled)),
    };
    rows[screen][name] = {};
    for (const [what, values] of Object.entries(parts)) {
      if (values.some((value) => value === null)) continue;  // the floor has no wasm
      const s = summary(values);
      rows[screen][name][what] = s;
      console.log(`${name.padEnd(10)} ${what.padEnd(40)} ${f(s.median).padStart(6)}  ${f(s.p25).padStart(6)} - ${f(s.p75).padEnd(6)}  ${f(s.min).padStart(6)} - ${f(s.max)}`);
    }
  }
  const r = rows[screen];
  const ratio = (name, what) => r[name][what].median / r.floor[what].median;
  ratios[screen] = {};
  for (const name of pages.filter((name) => name !== 'floor')) {
    ratios[screen][name] = { ratio: ratio(name, 'solutions text (ready time)'),
                             ratioOwn: ratio(name, 'ready time less the driver\'s wait') };
    // Each run's visits follow one another: the ratio within a run is less
    // at the mercy of the machine's load drifting over the whole benchmark.
    const paired = summary(ready[screen][name].map((v, i) => v.ready / ready[screen].floor[i].ready));
    ratios[screen][name].paired = paired;
    console.log(`ratio of the medians, ${name} / floor: ${ratios[screen][name].ratio.toFixed(2)} ` +
                `(less the driver's wait: ${ratios[screen][name].ratioOwn.toFixed(2)}); ` +
                `run by run: median ${paired.median.toFixed(2)}, middle half ${paired.p25.toFixed(2)} to ${paired.p75.toFixed(2)}`);
  }
}

console.log('\nkeystroke: keydown to the solutions text set, ms');
console.log('page       keys  timed  changed   median     p95     max');
const typed = {};
for (const name of ['tarvelin', 'floor']) {
  const t = typing[name];
  const s = summary(t.times);
  typed[name] = { ...s, keys: t.keys, changed: t.changed };
  console.log(`${name.padEnd(10)} ${String(t.keys).padStart(4)}  ${String(s.n).padStart(5)}  ${String(t.changed).padStart(7)}  ${g(s.median).padStart(7)} ${g(s.p95).padStart(7)} ${g(s.max).padStart(7)}`);
}
if (opts.json) {
  writeFileSync(opts.json, JSON.stringify({ chromium: version, runs: opts.runs, ready, rows, ratios, typed }, null, 1));
}
