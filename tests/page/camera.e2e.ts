// Moving around the globe as a person does: wheel zoom between the rails, the toolbox zoom levels, a grab drag
// that keeps the grabbed point under the cursor, the flat map and back, and hover tooltips of drawn quakes.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { BrowserContext, Page } from 'playwright-core';
import { goOffline, openSession, type Session, shot, viewSettled } from './harness';

const USGS_FEED = 'https://earthquake.usgs.gov/earthquakes/feed/v1.0/summary/all_week.geojson';
const WIDTH = 1440;
const HEIGHT = 900;
// The start camera (0, 4, 16) looks at the centre along this latitude on the 90° W meridian; zooming keeps the ray.
const RAY_LAT = (Math.atan2(4, 16) * 180) / Math.PI;
const TAN_HALF_FOV = Math.tan((25 * Math.PI) / 180);
// The canonical rails and zoom levels of a 16:10 globe view.
const RAIL_MIN = 5 * (1 + 500 / 6371);
const RAIL_MAX = 5 / (0.72 * TAN_HALF_FOV);
const levelDistance = (level: number) => RAIL_MIN * Math.pow(RAIL_MAX / RAIL_MIN, (level - 1) / 9);

function feedBody(): string {
  const time = Date.now() - 3 * 86400000;
  const quake = (id: string, mag: number, lon: number, place: string) => ({
    type: 'Feature',
    id,
    properties: { mag, place, time, updated: time, url: `https://earthquake.usgs.gov/earthquakes/eventpage/${id}`, type: 'earthquake' },
    geometry: { type: 'Point', coordinates: [lon, RAY_LAT, 0] },
  });
  return JSON.stringify({
    type: 'FeatureCollection',
    metadata: { generated: Date.now(), count: 2, title: 'test' },
    features: [quake('ta1', 6.0, -90, 'Grab point <A>'), quake('tb1', 1.0, -89, 'Offset point B')],
  });
}

interface Canvas {
  left: number;
  top: number;
  width: number;
  height: number;
  cx: number;
  cy: number;
}

async function canvasBox(page: Page): Promise<Canvas> {
  return page.evaluate(() => {
    const r = document.querySelector('#canvas-wrap canvas')!.getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height, cx: r.left + r.width / 2, cy: r.top + r.height / 2 };
  });
}

/** Window position of a surface point of the unturned globe for a camera at `dist` on the start ray. */
function project(lat: number, lon: number, dist: number, c: Canvas): { x: number; y: number } {
  const phi = ((90 - lat) * Math.PI) / 180;
  const theta = ((lon + 180) * Math.PI) / 180;
  return projectPoint([-5 * Math.sin(phi) * Math.cos(theta), 5 * Math.cos(phi), 5 * Math.sin(phi) * Math.sin(theta)], dist, c);
}

/** Window position of a world point for a camera at `dist` on the start ray, looking at the centre. */
function projectPoint(p: number[], dist: number, c: Canvas): { x: number; y: number } {
  const len = Math.hypot(4, 16);
  const cam = [0, (4 / len) * dist, (16 / len) * dist];
  const fwd = cam.map((v) => -v / dist);
  // right = fwd × up(0,1,0); trueUp = right × fwd
  const right = [-fwd[2], 0, fwd[0]];
  const rl = Math.hypot(right[0], right[2]);
  right[0] /= rl;
  right[2] /= rl;
  const up = [right[1] * fwd[2] - right[2] * fwd[1], right[2] * fwd[0] - right[0] * fwd[2], right[0] * fwd[1] - right[1] * fwd[0]];
  const d = p.map((v, i) => v - cam[i]);
  const dot = (a: number[], b: number[]) => a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  const depth = dot(d, fwd);
  const half = c.height / 2;
  return { x: c.cx + (dot(d, right) / depth / TAN_HALF_FOV) * half, y: c.cy - (dot(d, up) / depth / TAN_HALF_FOV) * half };
}

/** Radius in pixels of a sphere of radius 5 seen from `dist`. */
const silhouetteRadius = (dist: number) => (Math.tan(Math.asin(5 / dist)) / TAN_HALF_FOV) * (HEIGHT / 2);

/** Distance from the canvas centre to the globe's edge along the centre row, read from a screenshot. */
async function litHalfWidth(page: Page, c: Canvas): Promise<number> {
  const y = Math.round(c.cy);
  const png = await page.screenshot({ clip: { x: 0, y: y - 1, width: WIDTH, height: 3 } });
  return page.evaluate(
    async ({ b64, cx }) => {
      // Decoded from bytes: the page policy loads no image from a data: address.
      const bytes = Uint8Array.from(atob(b64), (ch) => ch.charCodeAt(0));
      const img = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      const cv = document.createElement('canvas');
      cv.width = img.width;
      cv.height = img.height;
      const ctx = cv.getContext('2d')!;
      ctx.drawImage(img, 0, 0);
      const d = ctx.getImageData(0, 1, cv.width, 1).data;
      const lit = (x: number) => Math.abs(d[x * 4] - 5) + Math.abs(d[x * 4 + 1] - 7) + Math.abs(d[x * 4 + 2] - 13) > 12;
      // Walk right from the centre until ten background pixels in a row.
      let x = Math.round(cx);
      let dark = 0;
      while (x < cv.width - 1 && dark < 10) {
        x++;
        dark = lit(x) ? 0 : dark + 1;
      }
      return x - 10 - cx;
    },
    { b64: png.toString('base64'), cx: c.cx },
  );
}

/** Share of lit pixels in a square around a window point. */
async function litShare(page: Page, x: number, y: number, half = 10): Promise<number> {
  const png = await page.screenshot({ clip: { x: x - half, y: y - half, width: half * 2, height: half * 2 } });
  return page.evaluate(async (b64) => {
    // Decoded from bytes: the page policy loads no image from a data: address.
    const bytes = Uint8Array.from(atob(b64), (ch) => ch.charCodeAt(0));
    const img = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const cv = document.createElement('canvas');
    cv.width = img.width;
    cv.height = img.height;
    const ctx = cv.getContext('2d')!;
    ctx.drawImage(img, 0, 0);
    const d = ctx.getImageData(0, 0, cv.width, cv.height).data;
    let lit = 0;
    for (let i = 0; i < d.length; i += 4) if (Math.abs(d[i] - 5) + Math.abs(d[i + 1] - 7) + Math.abs(d[i + 2] - 13) > 12) lit++;
    return lit / (d.length / 4);
  }, png.toString('base64'));
}

const tooltipPlace = (page: Page) =>
  page.evaluate(() => {
    const tip = document.getElementById('tooltip')!;
    return tip.hidden ? null : (tip.querySelector('.t-place')?.textContent ?? null);
  });

async function hoverAt(page: Page, x: number, y: number): Promise<void> {
  await page.mouse.move(x, y);
}

/** Moves the pointer there and waits a few frames for the hover pass. */
async function expectTooltipAt(page: Page, x: number, y: number, place: string | null): Promise<void> {
  await hoverAt(page, x, y);
  await expect.poll(() => tooltipPlace(page), { timeout: 60_000 }).toBe(place);
}

/** Many wheel notches at once: each one is a whole zoom step whatever its size, so they are sent in one go. */
async function wheelNotches(page: Page, count: number, deltaY: number): Promise<void> {
  await page.evaluate(
    ({ count, deltaY }) => {
      const canvas = document.querySelector('#canvas-wrap canvas')!;
      const r = canvas.getBoundingClientRect();
      for (let i = 0; i < count; i++) {
        canvas.dispatchEvent(
          new WheelEvent('wheel', { deltaY, clientX: r.left + r.width / 2, clientY: r.top + r.height / 2, bubbles: true, cancelable: true }),
        );
      }
    },
    { count, deltaY },
  );
}

let session: Session;
let page: Page;

beforeAll(async () => {
  session = await openSession({
    width: WIDTH,
    height: HEIGHT,
    // The finer coastline levels load when the camera comes close; parsing them is slow work these tests do not need.
    block: ['/vendor/land-50m.json', '/vendor/land-10m.json'],
    routes: async (context: BrowserContext) => {
      await goOffline(context);
      await context.route(USGS_FEED, (route) => route.fulfill({ status: 200, contentType: 'application/json', body: feedBody() }));
    },
  });
  page = session.page;
  // Software rendering on a busy machine can hold the page for a while between frames.
  page.setDefaultTimeout(120_000);
  await page.goto(`${session.server.origin}/index.html`, { waitUntil: 'commit' });
  await page.waitForFunction(() => /\b2\b/.test(document.getElementById('status')?.textContent ?? ''), null, { timeout: 300_000 });
  await page.waitForSelector('#bootTerminal', { state: 'detached', timeout: 60_000 });
  // Larger markers (size level 5) make the hover targets comfortable.
  await page.evaluate(() => {
    const size = document.getElementById('quakeSize') as HTMLInputElement;
    size.value = '5';
    size.dispatchEvent(new Event('input', { bubbles: true }));
  });
}, 420_000);

afterAll(async () => {
  await session?.close();
});

describe('camera and interaction', { timeout: 300_000 }, () => {
  it('shows a hovered quake in the tooltip, escaped, and hides it over empty space and off the canvas', async () => {
    const c = await canvasBox(page);
    // The start camera is beyond the zoom-out rail and was pulled onto it.
    const a = project(RAY_LAT, -90, RAIL_MAX, c);
    await expectTooltipAt(page, a.x, a.y, 'Grab point <A>');
    expect(await page.locator('#tooltip .t-mag').textContent()).toBe('M 6.0');
    expect(await page.locator('#tooltip img, #tooltip script').count()).toBe(0);
    expect(await page.evaluate(() => document.body.style.cursor)).toBe('pointer');
    await expectTooltipAt(page, a.x + 200, a.y + 150, null);
    await expectTooltipAt(page, a.x, a.y, 'Grab point <A>');
    await page.mouse.move(WIDTH - 5, 5);
    await expect.poll(() => tooltipPlace(page)).toBe(null);
    await shot(page, 'camera-hover.png');
  });

  it('zooms with the wheel between the rails', async () => {
    const c = await canvasBox(page);
    await page.mouse.move(c.cx, c.cy);
    await wheelNotches(page, 20, 120);
    await viewSettled(page);
    expect(await litHalfWidth(page, c)).toBeCloseTo(silhouetteRadius(RAIL_MAX), -1);
    for (let i = 0; i < 6; i++) await page.mouse.wheel(0, -120);
    await viewSettled(page);
    // Six steps of 0.975 each bring the camera in.
    expect(await litHalfWidth(page, c)).toBeCloseTo(silhouetteRadius(RAIL_MAX * Math.pow(0.95 ** 0.5, 6)), -1);
    await wheelNotches(page, 120, -120);
    await viewSettled(page);
    // On the closest rail the 1° neighbour sits where the projection for that distance puts it.
    const b = project(RAY_LAT, -89, RAIL_MIN, c);
    expect(b.x - c.cx).toBeGreaterThan(150);
    await expectTooltipAt(page, b.x, b.y, 'Offset point B');
  });

  it('steps through the zoom levels with the toolbox buttons', async () => {
    const c = await canvasBox(page);
    // From beyond level 10's distance a zoom-out press keeps the level and snaps onto it.
    await wheelNotches(page, 40, 120);
    await viewSettled(page);
    await page.click('#toolZoomOut');
    await viewSettled(page);
    expect(await litHalfWidth(page, c)).toBeCloseTo(silhouetteRadius(levelDistance(10)), -1);
    // Each press steps from the level the camera is at, so let every flight land first.
    for (const level of [9, 8]) {
      await page.click('#toolZoomIn');
      await viewSettled(page);
      expect(await litHalfWidth(page, c)).toBeCloseTo(silhouetteRadius(levelDistance(level)), -1);
    }
    await page.click('#toolZoomOut');
    await viewSettled(page);
    expect(await litHalfWidth(page, c)).toBeCloseTo(silhouetteRadius(levelDistance(9)), -1);
    await shot(page, 'camera-level9.png');
  });

  it('keeps the grabbed point under the cursor during a drag', async () => {
    const c = await canvasBox(page);
    const a = project(RAY_LAT, -90, levelDistance(9), c);
    await page.mouse.move(a.x, a.y);
    await page.mouse.down();
    for (let i = 1; i <= 12; i++) await page.mouse.move(a.x + 10 * i, a.y + 5 * i);
    // A slow last step: the release coasts only about 1 / 0.12 ≈ 8 px further.
    await page.mouse.move(a.x + 121, a.y + 60);
    await page.mouse.up();
    await viewSettled(page);
    await expectTooltipAt(page, a.x + 121 + 8, a.y + 60, 'Grab point <A>');
    // The compass needle has turned with the globe's tilt but stays upright: north is kept up on screen.
    const needle = await page.locator('#northNeedle').getAttribute('transform');
    expect(needle).toMatch(/^rotate\(0 12 12\)/);
    await shot(page, 'camera-drag.png');
  });

  it('unrolls to the flat map and rolls back to the globe', async () => {
    const c = await canvasBox(page);
    const activeProjection = () =>
      page.evaluate(() => ['toolFlat', 'toolGlobe'].map((id) => document.getElementById(id)!.classList.contains('active')));
    expect(await litShare(page, c.cx - 300, c.cy - 300)).toBeLessThan(0.05);
    await page.click('#toolFlat');
    await viewSettled(page);
    await shot(page, 'camera-flat.png');
    expect(await activeProjection()).toEqual([true, false]);
    // The zoom fraction of level 9 is held onto the flat rails, and the map lies north up, unturned: the quake
    // sits at its map position (x = −5, y = 10 · lat / 180) and is still picked there.
    const fraction = (levelDistance(9) - RAIL_MIN) / (RAIL_MAX - RAIL_MIN);
    const flatDist = 2 + fraction * (5 / (0.8 * TAN_HALF_FOV) - 2);
    const onMap = projectPoint([-5, (10 * RAY_LAT) / 180, 0], flatDist, c);
    await expectTooltipAt(page, onMap.x, onMap.y, 'Grab point <A>');
    expect(await page.locator('#northEquator').getAttribute('ry')).toBe('0.40');
    expect(await page.locator('#northNeedle').getAttribute('opacity')).toBe('1');
    await page.click('#toolGlobe');
    await viewSettled(page);
    expect(await activeProjection()).toEqual([false, true]);
    expect(await litShare(page, c.cx - 300, c.cy - 300)).toBeLessThan(0.05);
    expect(await litShare(page, c.cx, c.cy)).toBeGreaterThan(0.9);
    // Back on the globe, upright and unturned: the quake faces the camera again.
    await expectTooltipAt(page, c.cx, c.cy, 'Grab point <A>');
    expect(session.consoleLines.filter((l) => l.startsWith('pageerror'))).toEqual([]);
  });

  it('opens the selection callout from the list, anchored on the quake, and closes it', async () => {
    const c = await canvasBox(page);
    await page.locator('#recentList .recent-item', { hasText: 'Grab point <A>' }).click();
    await viewSettled(page);
    await shot(page, 'camera-callout.png');
    expect(await page.locator('#infoBox').isVisible()).toBe(true);
    expect(await page.locator('#infoBoxContent .t-place').textContent()).toBe('Grab point <A>');
    expect(await page.locator('#infoBoxContent .t-tide').textContent()).toMatch(/^Moon phase: \S+ .+ \(\d+%\)Tidal force:(weak|moderate|strong)$/);
    expect(await page.locator('#infoBoxContent .aftershock-btn').textContent()).toBe('Play aftershocks (30 days)');
    // The quake faces the camera on its ray, so the anchor dot sits at the canvas centre, the box above it.
    const dot = await page.evaluate(() => ['cx', 'cy'].map((a) => Number(document.getElementById('calloutDot')!.getAttribute(a))));
    expect(Math.abs(dot[0] - c.cx)).toBeLessThan(4);
    expect(Math.abs(dot[1] - c.cy)).toBeLessThan(4);
    const box = await page.locator('#infoBox').boundingBox();
    expect(box!.y + box!.height + 46 + 2).toBeCloseTo(dot[1], -1);
    expect(box!.x + box!.width / 2).toBeCloseTo(dot[0], -1);
    await page.click('#infoBoxClose');
    expect(await page.locator('#infoBox').isVisible()).toBe(false);
    expect(await page.locator('#calloutSvg').isVisible()).toBe(false);
  });
});
