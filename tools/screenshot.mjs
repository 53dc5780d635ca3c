// Development aid: opens the built page in Debian's Chromium and saves a screenshot.
//
//   node tools/screenshot.mjs [--dist build/dist] [--out /tmp/shot.png] [--width 1440] [--height 900]
//                             [--wait 4000] [--eval "js run before the shot"] [--online]
//
// Without --online every outside request fails, as on a machine with no network.
import { createServer } from 'node:http';
import { existsSync, readFileSync } from 'node:fs';
import { extname, join, normalize, resolve } from 'node:path';
import { parseArgs } from 'node:util';
import { chromium } from 'playwright-core';

const { values: a } = parseArgs({
  options: {
    dist: { type: 'string', default: 'build/dist' },
    out: { type: 'string', default: '/tmp/orvalis-shot.png' },
    width: { type: 'string', default: '1440' },
    height: { type: 'string', default: '900' },
    wait: { type: 'string', default: '4000' },
    eval: { type: 'string' },
    online: { type: 'boolean', default: false },
  },
});
const dist = resolve(a.dist);
const types = { '.html': 'text/html', '.js': 'text/javascript', '.json': 'application/json', '.jpg': 'image/jpeg', '.png': 'image/png' };
const server = createServer((req, res) => {
  const rel = normalize(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
  const file = join(dist, rel);
  if (!file.startsWith(dist) || !existsSync(file)) return res.writeHead(404).end();
  res.writeHead(200, { 'content-type': types[extname(file)] ?? 'application/octet-stream' });
  res.end(readFileSync(file));
});
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--no-sandbox', '--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
const context = await browser.newContext({ viewport: { width: Number(a.width), height: Number(a.height) } });
if (!a.online) await context.route(/^https?:\/\/(?!127\.0\.0\.1)/, (r) => r.abort('internetdisconnected'));
const page = await context.newPage();
page.on('console', (m) => console.log(`[${m.type()}] ${m.text()}`));
page.on('pageerror', (e) => console.log(`[pageerror] ${e.message}`));
await page.goto(`http://127.0.0.1:${server.address().port}/index.html`, { waitUntil: 'domcontentloaded', timeout: 60_000 });
await page.waitForTimeout(Number(a.wait));
if (a.eval) console.log('eval →', await page.evaluate(a.eval));
await page.screenshot({ path: a.out });
console.log('saved', a.out);
await browser.close();
server.close();
