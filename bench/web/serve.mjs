// A small static file server for the web benchmarks and the page's picture:
// serves a folder on 127.0.0.1, on a free port unless one is given, with the
// content types the page needs (WebAssembly must come as application/wasm to
// be compiled while it downloads) and no caching headers of its own.
//   node bench/web/serve.mjs DIR [PORT]      prints the address, serves until killed
// or, from a script: const server = await serve({ '/': dir, '/floor/': other })
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.woff2': 'font/woff2',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.txt': 'text/plain; charset=utf-8',
};

// mounts: URL prefix (ending in '/') -> folder. The longest prefix wins.
// isolated: send the two headers that make the pages cross-origin isolated.
export function serve(mounts, port = 0, { isolated = false } = {}) {
  const entries = Object.entries(mounts)
    .map(([prefix, dir]) => [prefix, resolve(dir)])
    .sort((x, y) => y[0].length - x[0].length);
  const server = createServer(async (request, response) => {
    try {
      const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
      const mount = entries.find(([prefix]) => path.startsWith(prefix));
      if (!mount || (request.method !== 'GET' && request.method !== 'HEAD')) throw new Error('no');
      let file = normalize(join(mount[1], path.slice(mount[0].length)));
      // Nothing outside the served folder, whatever the path says.
      if (file !== mount[1] && !file.startsWith(mount[1] + sep)) throw new Error('outside');
      if ((await stat(file)).isDirectory()) file = join(file, 'index.html');
      const body = await readFile(file);
      response.writeHead(200, {
        'Content-Type': types[extname(file)] || 'application/octet-stream',
        'Content-Length': body.length,
        ...(isolated ? { 'Cross-Origin-Opener-Policy': 'same-origin',
                         'Cross-Origin-Embedder-Policy': 'require-corp' } : {}),
      });
      response.end(request.method === 'HEAD' ? undefined : body);
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('not found\n');
    }
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => {
      server.url = `http://127.0.0.1:${server.address().port}`;
      done(server);
    });
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [dir, port] = process.argv.slice(2);
  if (!dir) {
    console.error('usage: node serve.mjs DIR [PORT]');
    process.exit(2);
  }
  const server = await serve({ '/': dir }, Number(port || 0));
  console.log(`${server.url}/`);
}
