// What the web benchmarks and tools/screenshot_web.mjs share: finding
// playwright-core and Debian's chromium, and saying plainly what is missing.
// playwright-core is looked up from tests/web (where tools/setup.sh installs
// it with npm ci), then in NODE_PATH; --playwright DIR names a folder holding
// node_modules/playwright-core, or the package itself. Chromium is
// /usr/bin/chromium unless CHROMIUM names another.
import { createRequire } from 'node:module';
import { existsSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

export const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');

export function fail(message) {
  console.error(`${process.argv[1]}: ${message}`);
  process.exit(1);
}

// Reads --name value pairs and bare flags out of argv.
export function options(defaults) {
  const result = { ...defaults };
  const args = process.argv.slice(2);
  for (let i = 0; i < args.length; i++) {
    const name = args[i].replace(/^--/, '');
    if (!args[i].startsWith('--') || !(name in defaults)) fail(`unknown argument ${args[i]}`);
    if (typeof defaults[name] === 'boolean') result[name] = true;
    else if (i + 1 < args.length) result[name] = typeof defaults[name] === 'number' ? Number(args[++i]) : args[++i];
    else fail(`${args[i]} needs a value`);
  }
  return result;
}

function loadPlaywright(dir) {
  const places = [];
  if (dir) places.push(join(resolve(dir), 'node_modules', 'playwright-core'), resolve(dir));
  for (const place of places) {
    if (existsSync(join(place, 'package.json'))) return createRequire(join(place, 'package.json'))(place);
  }
  if (dir) fail(`no playwright-core in ${dir}`);
  // tests/web/node_modules, its parents, then NODE_PATH.
  try {
    return createRequire(join(root, 'tests', 'web', 'package.json'))('playwright-core');
  } catch {
    fail('playwright-core not found: run tools/setup.sh (npm ci in tests/web), ' +
         'or give --playwright DIR or NODE_PATH');
  }
}

export async function launch(playwrightDir) {
  const { chromium } = loadPlaywright(playwrightDir);
  const executablePath = process.env.CHROMIUM || '/usr/bin/chromium';
  if (!existsSync(executablePath)) fail(`no chromium at ${executablePath} (Debian package chromium)`);
  return chromium.launch({ executablePath, headless: true, args: ['--no-sandbox'] });
}
