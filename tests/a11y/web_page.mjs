// Serves the built site on 127.0.0.1 and shows it in Debian's Chromium on
// $DISPLAY, as a user with a screen reader has it: the browser's
// accessibility on from the start (Chromium turns it on by itself only when
// it sees a screen reader it knows at start), and no translation bubble,
// which would speak among the page's own words. Ends when Chromium ends;
// a TERM ends both.
//
//   node web_page.mjs SITE_FOLDER
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { serve } from '../web/server.mjs';

const server = await serve(path.resolve(process.argv[2]));
const profile = mkdtempSync(path.join(tmpdir(), 'tarvelin-chromium-'));
// The flag alone still let the bubble in, once in three runs: the profile
// turns translation off too.
mkdirSync(path.join(profile, 'Default'));
writeFileSync(path.join(profile, 'Default', 'Preferences'), JSON.stringify({ translate: { enabled: false } }));
const browser = spawn(process.env.TARVELIN_CHROMIUM || '/usr/bin/chromium', [
  '--no-sandbox', // root in CI
  '--force-renderer-accessibility',
  '--disable-features=Translate',
  `--user-data-dir=${profile}`,
  '--no-first-run', '--no-default-browser-check', '--password-store=basic',
  '--window-size=800,600', `--app=${server.origin}/`,
], { stdio: 'ignore' });

function end(code) {
  server.close();
  rmSync(profile, { recursive: true, force: true });
  process.exit(code);
}
browser.on('exit', (code) => end(code ?? 1));
process.on('SIGTERM', () => browser.kill('SIGTERM'));
