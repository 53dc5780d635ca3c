// Shared set-up for the page tests: the built page served on loopback, Debian's Chromium driven by
// playwright-core, and every request to the public services answered by routes.
import { createServer, type Server } from 'node:http';
import { mkdtempSync, readFileSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve } from 'node:path';
import type { AddressInfo } from 'node:net';
import { chromium, type Browser, type BrowserContext, type Page, type Route } from 'playwright-core';

export const DIST_DIR = resolve(process.env.ORVALIS_DIST_DIR ?? 'build/dist');
export const FIXTURES_DIR = resolve(process.env.ORVALIS_FIXTURES_DIR ?? '../shared/fixtures');

const CONTENT_TYPES: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.json': 'application/json',
  '.jpg': 'image/jpeg',
  '.png': 'image/png',
  '.bin': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
};

export interface PageServer {
  origin: string;
  close(): Promise<void>;
}

// The built files, read once per test file: every page boot asks for the same dozens of megabytes.
const servedFiles = new Map<string, Buffer | null>();

function builtFile(file: string): Buffer | null {
  if (!servedFiles.has(file)) servedFiles.set(file, existsSync(file) ? readFileSync(file) : null);
  return servedFiles.get(file) ?? null;
}

/** Serves the built page folder on 127.0.0.1; `block` paths answer 404 to simulate a missing file. */
export async function servePage(block: string[] = []): Promise<PageServer> {
  const server: Server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url ?? '/', 'http://x').pathname);
    const rel = normalize(path === '/' ? '/index.html' : path).replace(/^\/+/, '');
    const file = join(DIST_DIR, rel);
    const body = block.includes('/' + rel) || !file.startsWith(DIST_DIR) ? null : builtFile(file);
    if (!body) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'content-type': CONTENT_TYPES[extname(file)] ?? 'application/octet-stream' });
    res.end(body);
  });
  await new Promise<void>((ok) => server.listen(0, '127.0.0.1', ok));
  const { port } = server.address() as AddressInfo;
  return {
    origin: `http://127.0.0.1:${port}`,
    close: () => new Promise<void>((ok) => server.close(() => ok())),
  };
}

export interface Session {
  browser: Browser;
  context: BrowserContext;
  page: Page;
  server: PageServer;
  /** Console messages of the page, in order, as "level: text". */
  consoleLines: string[];
  /** What the page's Content-Security-Policy refused, as "directive blocked-address". */
  policyViolations: string[];
  close(): Promise<void>;
}

export interface SessionOptions {
  /** The window; tests that do not check the layout keep the default, which is small because every rendered
   * pixel costs the software renderer. */
  width?: number;
  height?: number;
  reducedMotion?: boolean;
  locale?: string;
  block?: string[];
  /** The session's close fails when the page policy refused anything, unless this is set. */
  allowPolicyViolations?: boolean;
  /** Leaves the tour's seen flag unset, so the page starts as on its very first run and shows the tour. */
  firstRun?: boolean;
  /**
   * A browser of the session's own instead of the file's: once earlier sessions of the file have loaded a vendor
   * script, a later context of the same browser still runs it when the server refuses it, so a test that blocks
   * one starts from a new browser.
   */
  ownBrowser?: boolean;
  /** Installs routes before the page loads; by default every outside request fails as if offline. */
  routes?: (context: BrowserContext) => Promise<void>;
}

/** Aborts every request that leaves the loopback page server, as on a machine without network. */
export async function goOffline(context: BrowserContext): Promise<void> {
  await context.route(/^https?:\/\/(?!127\.0\.0\.1)/, (route: Route) => route.abort('internetdisconnected'));
}

// A 16:10 window, as the layout is drawn for, with half the pixels of 1440 × 900.
const DEFAULT_WIDTH = 1024;
const DEFAULT_HEIGHT = 640;

const BROWSER_ARGS = [
  '--no-sandbox',
  '--disable-gpu',
  '--use-gl=swiftshader',
  '--enable-unsafe-swiftshader',
  '--ignore-gpu-blocklist',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

// One browser per test file: a launch costs seconds on two cores, a context a fraction of that, and a context
// is as isolated as a browser for what these tests touch (storage, routes, the page policy, the viewport).
let sharedBrowser: LaunchedBrowser | undefined;

interface LaunchedBrowser {
  browser: Promise<Browser>;
  home: string;
}

function launchBrowser(): LaunchedBrowser {
  const home = mkdtempSync(join(tmpdir(), 'orvalis-page-'));
  return { browser: chromium.launch({ executablePath: '/usr/bin/chromium', args: BROWSER_ARGS, env: { ...process.env, HOME: home } }), home };
}

async function closeBrowser({ browser, home }: LaunchedBrowser): Promise<void> {
  await (await browser).close();
  rmSync(home, { recursive: true, force: true });
}

function fileBrowser(): Promise<Browser> {
  sharedBrowser ??= launchBrowser();
  return sharedBrowser.browser;
}

/** Closes the test file's browser; the page-test set-up runs this after each file. */
export async function closeFileBrowser(): Promise<void> {
  if (!sharedBrowser) return;
  const launched = sharedBrowser;
  sharedBrowser = undefined;
  await closeBrowser(launched);
}

export async function openSession(options: SessionOptions = {}): Promise<Session> {
  const server = await servePage(options.block);
  const own = options.ownBrowser ? launchBrowser() : undefined;
  const browser = await (own?.browser ?? fileBrowser());
  const context = await browser.newContext({
    viewport: { width: options.width ?? DEFAULT_WIDTH, height: options.height ?? DEFAULT_HEIGHT },
    reducedMotion: options.reducedMotion ? 'reduce' : 'no-preference',
    locale: options.locale ?? 'en-US',
  });
  await (options.routes ?? goOffline)(context);
  const policyViolations: string[] = [];
  await context.exposeBinding('__reportPolicyViolation', (_source, text: string) => policyViolations.push(text));
  await context.addInitScript(() => {
    const report = (window as unknown as { __reportPolicyViolation(text: string): void }).__reportPolicyViolation;
    document.addEventListener('securitypolicyviolation', (e) => report(`${e.effectiveDirective} ${e.blockedURI}`));
  });
  // The tour would otherwise cover the page, and its click blocker take every pointer event, from the second on.
  if (!options.firstRun) await context.addInitScript(() => localStorage.setItem('orvalis_onboarding_seen_v1', '1'));
  const page = await context.newPage();
  const consoleLines: string[] = [];
  page.on('console', (msg) => consoleLines.push(`${msg.type()}: ${msg.text()}`));
  page.on('pageerror', (err) => consoleLines.push(`pageerror: ${err.message}`));
  return {
    browser,
    context,
    page,
    server,
    consoleLines,
    policyViolations,
    async close() {
      await context.close();
      await server.close();
      if (own) await closeBrowser(own);
      if (!options.allowPolicyViolations && policyViolations.length)
        throw new Error(`the page policy refused: ${policyViolations.join('; ')}`);
    },
  };
}

/** Reads a recorded service answer from the fixtures folder. */
export function fixture(name: string): string {
  return readFileSync(join(FIXTURES_DIR, name), 'utf8');
}

/** Waits until the page has drawn two more frames. */
function twoFrames(page: Page): Promise<unknown> {
  return page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok))));
}

/** Opens a side panel by its header, if it is collapsed; opening one collapses the others. */
export async function openPanel(page: Page, header: string): Promise<void> {
  const panel = page.locator(header).locator('xpath=..');
  if ((await panel.getAttribute('class'))?.includes('collapsed')) await page.locator(header).click();
}

/** The globe's 384-pixel square, read back from a screenshot after two rendered frames, as `size` × `size` RGBA. */
export async function globePixels(page: Page, size = 128): Promise<Buffer> {
  await twoFrames(page);
  const box = await page.evaluate(() => {
    const r = document.querySelector('#canvas-wrap canvas')!.getBoundingClientRect();
    const cx = r.left + r.width / 2;
    const cy = r.top + r.height / 2 + Number(document.getElementById('canvas-wrap')?.dataset.shiftY ?? 0);
    return { x: Math.round(cx - 192), y: Math.round(cy - 192), width: 384, height: 384 };
  });
  return windowPixels(page, box, size);
}

/** The window pixels at the drawing's centre (the canvas's own centre, wherever the layout moved it), as RGBA. */
export async function centrePixels(page: Page, size: number): Promise<Buffer> {
  await twoFrames(page);
  const box = await page.evaluate((half) => {
    const r = document.querySelector('#canvas-wrap canvas')!.getBoundingClientRect();
    return { x: Math.round(r.left + r.width / 2 - half), y: Math.round(r.top + r.height / 2 - half), width: 2 * half + 1, height: 2 * half + 1 };
  }, (size - 1) / 2);
  return windowPixels(page, box, size);
}

/** A screenshot of a window rectangle, scaled to `size` × `size` RGBA. */
async function windowPixels(page: Page, clip: { x: number; y: number; width: number; height: number }, size: number): Promise<Buffer> {
  const png = await page.screenshot({ clip });
  const rgba = await page.evaluate(async ([b64, size]) => {
    // Decoded from bytes: the page policy loads no image from a data: address.
    const bytes = Uint8Array.from(atob(b64), (ch) => ch.charCodeAt(0));
    const img = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const c = document.createElement('canvas');
    c.width = size;
    c.height = size;
    const ctx = c.getContext('2d')!;
    ctx.drawImage(img, 0, 0, size, size);
    return Array.from(ctx.getImageData(0, 0, size, size).data);
  }, [png.toString('base64'), size] as const);
  return Buffer.from(rgba);
}

/** With ORVALIS_SHOT_DIR set, keeps a screenshot of the whole window for a person to look at. */
export async function shot(page: Page, name: string): Promise<void> {
  const dir = process.env.ORVALIS_SHOT_DIR;
  if (dir) await page.screenshot({ path: join(dir, name) });
}

/** Mean absolute channel difference between two captures, 0–255. */
export function meanDiff(a: Buffer, b: Buffer): number {
  let sum = 0;
  for (let i = 0; i < a.length; i++) if (i % 4 !== 3) sum += Math.abs(a[i] - b[i]);
  return sum / ((a.length / 4) * 3);
}

/**
 * Waits until the view has come to rest: the page writes data-motion="still" on its root element once the
 * camera, the globe's turn and the morph have held for two frames. Two frames pass first, so a flight or a
 * coast that the last action asked for has begun before stillness counts.
 */
export async function viewSettled(page: Page, timeout = 120_000): Promise<void> {
  await twoFrames(page);
  await page.waitForFunction(() => document.documentElement.dataset.motion === 'still', null, { timeout });
}

/** Waits until the Earth photo has loaded (or failed) and a frame has drawn the globe with it. */
export async function earthPhotoSettled(page: Page, timeout = 120_000): Promise<void> {
  await page.waitForFunction(() => document.documentElement.dataset.earthPhoto !== undefined, null, { timeout });
  await twoFrames(page);
}
