// The globe comes up: boot steps of the scene and map lines, a lit globe at the centre of the view,
// the photo skin, a plain globe when the photo is missing, and the unrolling into the flat map.
import { afterEach, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { earthPhotoSettled, openSession, type Session, viewSettled } from './harness';

let session: Session | undefined;
afterEach(async () => {
  await session?.close();
  session = undefined;
});

// Software WebGL redraws the globe every frame; on a busy machine the page needs generous time.
const SLOW = 180_000;
const WIDTH = 1000;
const HEIGHT = 700;

// Every finished boot step as [kind, label, detail]. Recorded at the hooks rather than read from the
// console's lines: on a slow machine the console's 20-second safety timer may dismiss it first.
const RECORD_BOOT_STEPS = `
  window.__bootSteps = [];
  let logger;
  Object.defineProperty(window, '__boot', {
    configurable: true,
    get() { return logger; },
    set(v) {
      logger = v;
      for (const kind of ['ok', 'fail']) {
        const real = v[kind].bind(v);
        v[kind] = (label, detail) => {
          window.__bootSteps.push([kind, label, detail === undefined ? '' : String(detail)]);
          return real(label, detail);
        };
      }
    },
  });
`;

type BootStep = [string, string, string];

async function bootSteps(page: Page): Promise<BootStep[]> {
  return page.evaluate(() => (window as unknown as { __bootSteps: BootStep[] }).__bootSteps);
}

/** Waits until the step with this label has finished, either way. */
async function waitForStepEnd(page: Page, label: string): Promise<void> {
  await page.waitForFunction(
    (l) => (window as unknown as { __bootSteps: BootStep[] }).__bootSteps.some((st) => st[1] === l),
    label,
    { timeout: SLOW },
  );
}

/** Lets the page draw n more frames; time-based animations advance at most 0.1 s per frame. */
async function frames(page: Page, n: number): Promise<void> {
  await page.evaluate(
    (count) =>
      new Promise<void>((done) => {
        let left = count;
        const tick = () => (--left <= 0 ? done() : requestAnimationFrame(tick));
        requestAnimationFrame(tick);
      }),
    n,
  );
}

interface RegionStats {
  mean: [number, number, number];
  /** Share of pixels that differ from the scene background #05070d. */
  litShare: number;
}

/** Pixel statistics of a square around a point of the window, read back from a screenshot. */
async function regionStats(page: Page, cx: number, cy: number, half: number): Promise<RegionStats> {
  const png = await page.screenshot({
    clip: { x: cx - half, y: cy - half, width: half * 2, height: half * 2 },
    timeout: SLOW,
  });
  return page.evaluate(async (b64) => {
    // Decoded from bytes: the page policy loads no image from a data: address.
    const bytes = Uint8Array.from(atob(b64), (ch) => ch.charCodeAt(0));
    const img = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const ctx = c.getContext('2d');
    if (!ctx) throw new Error('no 2d context');
    ctx.drawImage(img, 0, 0);
    const d = ctx.getImageData(0, 0, c.width, c.height).data;
    const sum = [0, 0, 0];
    let lit = 0;
    for (let i = 0; i < d.length; i += 4) {
      sum[0] += d[i];
      sum[1] += d[i + 1];
      sum[2] += d[i + 2];
      if (Math.abs(d[i] - 5) + Math.abs(d[i + 1] - 7) + Math.abs(d[i + 2] - 13) > 12) lit++;
    }
    const n = d.length / 4;
    return { mean: [sum[0] / n, sum[1] / n, sum[2] / n] as [number, number, number], litShare: lit / n };
  }, png.toString('base64'));
}

async function canvasCentre(page: Page): Promise<{ x: number; y: number }> {
  return page.evaluate(() => {
    const r = document.querySelector('#canvas-wrap canvas')!.getBoundingClientRect();
    return { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2) };
  });
}

async function openGlobe(block: string[] = []): Promise<Session> {
  const s = await openSession({ block, width: WIDTH, height: HEIGHT });
  await s.context.addInitScript(RECORD_BOOT_STEPS);
  const photo = s.page.waitForResponse((r) => r.url().endsWith('/data/earth.jpg'), { timeout: SLOW });
  await s.page.goto(s.server.origin + '/', { timeout: SLOW });
  await photo;
  await waitForStepEnd(s.page, 'coastlines');
  await waitForStepEnd(s.page, 'plate boundaries');
  // The photo's answer is in; the page says when it is decoded and on the globe.
  await earthPhotoSettled(s.page, SLOW);
  // The boot console lies over the globe's centre until it has faded out.
  await s.page.waitForSelector('#bootTerminal', { state: 'detached', timeout: SLOW });
  await frames(s.page, 3);
  return s;
}

const colourDistance = (a: RegionStats, b: RegionStats) => a.mean.reduce((sum, v, i) => sum + Math.abs(v - b.mean[i]), 0);

describe('globe', { timeout: 4 * SLOW }, () => {
  it('reports the scene and map lines, draws a globe at the centre, unrolls it and rolls it back', async () => {
    session = await openGlobe();
    const { page } = session;
    expect(await bootSteps(page)).toEqual(
      expect.arrayContaining([
        ['ok', 'renderer + scene', ''],
        ['ok', 'coastlines', '126 rings'],
        ['ok', 'plate boundaries', '575 segments'],
      ]),
    );

    const { x, y } = await canvasCentre(page);
    const centre = await regionStats(page, x, y, 40);
    expect(centre.litShare).toBeGreaterThan(0.9);
    // Beside the globe's limb: plain background on the globe, inside the wider map when unrolled.
    const beside = () => regionStats(page, x + Math.round(WIDTH * 0.36), y, 30);
    expect((await beside()).litShare).toBeLessThan(0.02);

    await page.evaluate(() => document.getElementById('toolFlat')!.click());
    await viewSettled(page, SLOW);
    expect((await beside()).litShare).toBeGreaterThan(0.1);

    await page.evaluate(() => document.getElementById('toolGlobe')!.click());
    await viewSettled(page, SLOW);
    expect((await beside()).litShare).toBeLessThan(0.02);
    expect(session.consoleLines.filter((l) => l.startsWith('pageerror'))).toEqual([]);
  });

  it('leaves the photo skin off when the Earth photo is missing, and says so', async () => {
    session = await openGlobe();
    const { x, y } = await canvasCentre(session.page);
    const withPhoto = await regionStats(session.page, x, y, 60);
    expect(session.consoleLines.some((l) => l.includes('Earth texture unavailable'))).toBe(false);
    await session.close();

    session = await openGlobe(['/data/earth.jpg']);
    const without = await regionStats(session.page, x, y, 60);
    expect(session.consoleLines).toContain('warning: Earth texture unavailable');
    // Still a globe with its lines and core, only without the photo's colouring.
    expect(without.litShare).toBeGreaterThan(0.5);
    expect(colourDistance(withPhoto, without), JSON.stringify({ withPhoto, without })).toBeGreaterThan(6);
    expect(await bootSteps(session.page)).toContainEqual(['ok', 'coastlines', '126 rings']);
  });

  it('fails the coastline step, and only that, when the land outlines are missing', async () => {
    session = await openGlobe(['/vendor/land-110m.json']);
    const steps = await bootSteps(session.page);
    expect(steps).toContainEqual(['fail', 'coastlines', '']);
    expect(steps).toContainEqual(['ok', 'plate boundaries', '575 segments']);
    expect(steps).toContainEqual(['ok', 'renderer + scene', '']);
    expect(session.consoleLines.some((l) => l.startsWith('warning: Coastline load failed (vendor/land-110m.json)'))).toBe(true);
  });
});
