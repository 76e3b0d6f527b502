// Serves the built page (build-web/site) on 127.0.0.1 with the right types, gzip for
// what compresses, and no caching headers of its own: the service worker decides
// what is kept offline.
//   node web/serve.mjs --root build-web/site --port 8080
import {createServer} from 'node:http';
import {readFile, stat} from 'node:fs/promises';
import {extname, join, normalize, resolve, sep} from 'node:path';
import {gzipSync} from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
  '.png': 'image/png',
  '.ttf': 'font/ttf',
  '.css': 'text/css; charset=utf-8',
};
const COMPRESSED = new Set(['.html', '.js', '.mjs', '.wasm', '.data', '.webmanifest', '.json', '.css', '.ttf']);

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at > 0 && at + 1 < process.argv.length ? process.argv[at + 1] : fallback;
}

export function startServer({root, port = 8080, host = '127.0.0.1', log = () => {}}) {
  const base = resolve(root);
  const gzipped = new Map();  // path -> {mtime, body}
  const server = createServer(async (request, response) => {
    try {
      const url = new URL(request.url, 'http://localhost');
      let path = normalize(join(base, decodeURIComponent(url.pathname)));
      if (path !== base && !path.startsWith(base + sep)) throw Object.assign(new Error('outside'), {code: 'ENOENT'});
      let info = await stat(path);
      if (info.isDirectory()) {
        path = join(path, 'index.html');
        info = await stat(path);
      }
      const type = extname(path);
      // Revalidation: the worker's fetch of a file the page just loaded costs a 304.
      const etag = `"${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}"`;
      const headers = {'Content-Type': TYPES[type] || 'application/octet-stream', 'Cache-Control': 'no-cache', 'ETag': etag};
      if (request.headers['if-none-match'] === etag) {
        response.writeHead(304, headers);
        response.end();
        log(`304 ${request.method} ${url.pathname} 0`);
        return;
      }
      let body;
      if (COMPRESSED.has(type) && /\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
        let entry = gzipped.get(path);
        if (!entry || entry.mtime !== info.mtimeMs) {
          entry = {mtime: info.mtimeMs, body: gzipSync(await readFile(path), {level: 9})};
          gzipped.set(path, entry);
        }
        body = entry.body;
        headers['Content-Encoding'] = 'gzip';
        headers['Vary'] = 'Accept-Encoding';
      } else {
        body = await readFile(path);
      }
      headers['Content-Length'] = body.length;
      response.writeHead(200, headers);
      response.end(request.method === 'HEAD' ? undefined : body);
      log(`200 ${request.method} ${url.pathname} ${body.length}`);
    } catch (error) {
      const missing = error.code === 'ENOENT' || error.code === 'ENOTDIR';
      response.writeHead(missing ? 404 : 500, {'Content-Type': 'text/plain'});
      response.end(missing ? 'not found\n' : 'server error\n');
      log(`${missing ? 404 : 500} ${request.method} ${request.url}`);
    }
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => done(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const root = option('--root', 'build-web/site');
  const port = Number(option('--port', '8080'));
  startServer({root, port, log: (line) => console.log(line)}).then((server) => {
    console.log(`serving ${root} on http://127.0.0.1:${server.address().port}/`);
  });
}
