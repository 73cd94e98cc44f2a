// A static file server for the tests: serves one folder on 127.0.0.1 on a port
// the system picks, with the content types the page needs. Browsers compile
// WebAssembly while it downloads only when it comes as application/wasm, and a
// manifest or a module script with the wrong type is refused.
//
// No caching headers: the service worker's cache, not the browser's HTTP
// cache, is what must carry the page offline, so nothing here may stand in for
// it.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import path from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
  '.woff2': 'font/woff2',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
};

export function contentType(file) {
  return types[path.extname(file).toLowerCase()] ?? 'application/octet-stream';
}

// Starts serving `root`. Resolves to { origin, requests, setOffline, close }: requests is
// the list of paths asked for, in order, with their status.
export async function serve(root) {
  const base = path.resolve(root);
  const requests = [];
  let offline = false;
  const server = createServer(async (req, res) => {
    // Down: the connection drops with no answer, as with the network off.
    if (offline) {
      req.socket.destroy();
      return;
    }
    let status = 200;
    try {
      if (req.method !== 'GET' && req.method !== 'HEAD') {
        status = 405;
      } else {
        const url = new URL(req.url, 'http://localhost');
        let file = path.join(base, decodeURIComponent(url.pathname));
        // Nothing outside the folder, whatever the path says.
        if (file !== base && !file.startsWith(base + path.sep)) {
          status = 403;
        } else {
          if ((await stat(file).catch(() => null))?.isDirectory()) file = path.join(file, 'index.html');
          const body = await readFile(file).catch(() => null);
          if (body === null) {
            status = 404;
          } else {
            res.writeHead(200, { 'Content-Type': contentType(file), 'Content-Length': body.length });
            res.end(req.method === 'HEAD' ? undefined : body);
          }
        }
      }
    } catch {
      status = 400;
    }
    requests.push({ path: req.url, status });
    if (status !== 200) {
      res.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8' });
      res.end(`${status}\n`);
    }
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  const { port } = server.address();
  return {
    origin: `http://127.0.0.1:${port}`,
    requests,
    // Takes the server off the network and back (open connections drop): an
    // engine that cannot set a page offline reloads it with the server down.
    setOffline: (down) => {
      offline = down;
      if (down) server.closeAllConnections();
    },
    close: () => new Promise((resolve) => {
      server.closeAllConnections();
      server.close(() => resolve());
    }),
  };
}
