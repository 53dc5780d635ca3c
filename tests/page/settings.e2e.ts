// The settings and layers panels: the values they show at start, the magnitude window's limits, the
// day range following the time range, and the visible effect of every control on the globe.
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import type { BrowserContext, Page } from 'playwright-core';
import { earthPhotoSettled, fixture, globePixels, goOffline, meanDiff, openPanel, openSession, type Session } from './harness';

const USGS_FEED = /^https:\/\/earthquake\.usgs\.gov\/earthquakes\/feed\/v1\.0\/summary\/[a-z0-9_.]+\.geojson$/;
const EMSC_QUERY = /^https:\/\/www\.seismicportal\.eu\/fdsnws\/event\/1\/query\?/;
// 233 events, magnitudes −0.5 … 5.6.
const USGS_BODY = fixture('usgs-feed_all_day_2019-01-30.geojson');
const EMPTY_EMSC = JSON.stringify({ type: 'FeatureCollection', features: [] });

// Pixel read-backs on the software renderer are slow on a busy machine.
vi.setConfig({ testTimeout: 240_000 });

let session: Session;
let page: Page;

beforeAll(async () => {
  session = await openSession({
    width: 1100,
    height: 760,
    routes: async (context: BrowserContext) => {
      await goOffline(context);
      await context.route(USGS_FEED, (r) => r.fulfill({ status: 200, contentType: 'application/json', body: USGS_BODY }));
      await context.route(EMSC_QUERY, (r) => r.fulfill({ status: 200, contentType: 'application/json', body: EMPTY_EMSC }));
    },
  });
  page = session.page;
  page.setDefaultTimeout(60_000);
  await page.goto(`${session.server.origin}/index.html`, { waitUntil: 'commit' });
  await page.waitForFunction(() => /records/.test(document.getElementById('status')?.textContent ?? ''), null, { timeout: 120_000 });
  // Later tests compare pixels; the photo skin must already be on the globe.
  await earthPhotoSettled(page);
}, 180_000);

afterAll(async () => {
  await session?.close();
});

const text = (id: string) => page.locator('#' + id).textContent();
const value = (id: string) => page.locator('#' + id).inputValue();

/** Moves a slider as a user would: the value changes and the input event fires. */
async function slide(id: string, v: number | string): Promise<void> {
  await page.locator('#' + id).fill(String(v));
}

/** Chooses a depth-scale option by its visible label. */
async function chooseDepthScale(id: 'depthScaleExaggerated' | 'depthScaleReal'): Promise<void> {
  await page.locator(`#${id} + span`).click();
}

function meanLevel(a: Buffer): number {
  let sum = 0;
  for (let i = 0; i < a.length; i++) if (i % 4 !== 3) sum += a[i];
  return sum / ((a.length / 4) * 3);
}

describe('settings panel', () => {
  it('starts at the defaults, with every value text written and true scale chosen', async () => {
    expect(await text('magVal')).toBe('0.0 \u2013 10.0');
    expect(await text('trailLengthVal')).toBe('7 days');
    expect(await text('quakeSizeVal')).toBe('1');
    expect(await text('rotVal')).toBe('0.00');
    expect(await text('opacityVal')).toBe('0.25');
    expect(await text('earthTexVal')).toBe('0.20');
    expect(await text('backDarkenVal')).toBe('0.10');
    expect(await page.locator('#quakeSizeAutoToggle').isChecked()).toBe(true);
    expect(await page.locator('#depthScaleReal').isChecked()).toBe(true);
    expect(await page.locator('#depthScaleHint').getAttribute('data-i18n')).toBe('settings_depthscale_hint_real');
    expect(await text('depthScaleHint')).toBe('Depths are drawn to scale with the Earth\u2019s radius.');
    expect(await page.locator('#magRangeFill').evaluate((el) => [el.style.left, el.style.width])).toEqual(['0%', '100%']);
  });

  it('keeps the magnitude handles 0.2 apart, stacks them, and redraws the markers on every move', async () => {
    await openPanel(page, '.settings-header');
    const zOrder = () =>
      page.evaluate(() => Number(document.getElementById('magFilterMin')!.style.zIndex) > Number(document.getElementById('magFilterMax')!.style.zIndex));

    await slide('magFilterMax', 6);
    await slide('magFilterMin', 6);
    expect(await value('magFilterMin')).toBe('5.8');
    expect(await text('magVal')).toBe('5.8 \u2013 6.0');
    expect(await zOrder()).toBe(true);
    // Nothing in the fixture reaches 5.8: the magnitude key shows no drawn quake.
    expect(await text('magLegendMax')).toBe('M\u2013');

    await slide('magFilterMin', 0);
    await slide('magFilterMax', 0.5);
    await slide('magFilterMin', 0.4);
    expect(await value('magFilterMin')).toBe('0.3');
    expect(await text('magVal')).toBe('0.3 \u2013 0.5');
    expect(await zOrder()).toBe(false);
    const lo = parseFloat((await text('magLegendMin'))!.replace(/^M/, ''));
    const hi = parseFloat((await text('magLegendMax'))!.replace(/^M/, ''));
    expect(lo).toBeGreaterThanOrEqual(0.3);
    expect(hi).toBeLessThanOrEqual(0.5);

    await slide('magFilterMax', 10);
    await slide('magFilterMin', 0);
    expect(await text('magVal')).toBe('0.0 \u2013 10.0');
    expect(await text('magLegendMax')).toBe('M5.6');
  });

  it('writes the other value texts as their sliders move', async () => {
    await openPanel(page, '.settings-header');
    const cases: Array<[string, number, string, string]> = [
      ['trailLength', 90, 'trailLengthVal', '90 days'],
      ['trailLength', 7, 'trailLengthVal', '7 days'],
      ['quakeSize', 4, 'quakeSizeVal', '4'],
      ['quakeSize', 1, 'quakeSizeVal', '1'],
      ['rotSpeed', 0.13, 'rotVal', '0.13'],
      ['rotSpeed', 0, 'rotVal', '0.00'],
      ['earthTexRange', 0.5, 'earthTexVal', '0.50'],
      ['earthTexRange', 0.2, 'earthTexVal', '0.20'],
    ];
    for (const [slider, v, out, want] of cases) {
      await slide(slider, v);
      expect(await text(out), slider).toBe(want);
    }
  });

  it('sets the day range from the chosen time range', async () => {
    await page.locator('#feedSelect').selectOption('all_month');
    expect(await value('trailLength')).toBe('30');
    expect(await text('trailLengthVal')).toBe('30 days');
    await page.locator('#feedSelect').selectOption('all_day');
    expect(await text('trailLengthVal')).toBe('1 days');
    await page.locator('#feedSelect').selectOption('all_week');
    expect(await text('trailLengthVal')).toBe('7 days');
    await expect.poll(() => text('status'), { timeout: 60_000 }).toMatch(/records/);
  });

  it.each([
    ['globe opacity', () => slide('globeOpacityRange', 1), () => slide('globeOpacityRange', 0.25)],
    ['earth texture', () => slide('earthTexRange', 1), () => slide('earthTexRange', 0.2)],
    ['far-side darkening', () => slide('backDarken', 1), () => slide('backDarken', 0.1)],
    ['depth scale', () => chooseDepthScale('depthScaleExaggerated'), () => chooseDepthScale('depthScaleReal')],
  ])('changes the globe with %s and restores it', async (_name, change, restore) => {
    await openPanel(page, '.settings-header');
    const base = await globePixels(page);
    await change();
    const changed = await globePixels(page);
    await restore();
    const restored = await globePixels(page);
    expect(meanDiff(base, changed)).toBeGreaterThan(0.5);
    expect(meanDiff(base, restored)).toBeLessThan(0.1);
  });

  it('lights the far side of the lines as the darkening floor rises', async () => {
    await slide('backDarken', 0);
    const dark = meanLevel(await globePixels(page));
    await slide('backDarken', 1);
    const light = meanLevel(await globePixels(page));
    await slide('backDarken', 0.1);
    expect(light).toBeGreaterThan(dark + 0.3);
  });

  it('rewrites the depth-scale hint with its key, so a language switch keeps the right sentence', async () => {
    await openPanel(page, '.settings-header');
    await chooseDepthScale('depthScaleExaggerated');
    expect(await page.locator('#depthScaleHint').getAttribute('data-i18n')).toBe('settings_depthscale_hint_exaggerated');
    expect(await text('depthScaleHint')).toBe('Depths are drawn five times deeper, so shallow quakes stand apart.');
    await page.locator('.lang-btn[data-lang="tr"]').click();
    const tr = await text('depthScaleHint');
    await page.locator('.lang-btn[data-lang="en"]').click();
    await chooseDepthScale('depthScaleReal');
    expect(tr).not.toBe('Depths are drawn five times deeper, so shallow quakes stand apart.');
    expect(tr).not.toBe('Depths are drawn to scale with the Earth\u2019s radius.');
    expect(await text('depthScaleHint')).toBe('Depths are drawn to scale with the Earth\u2019s radius.');
  });
});

describe('layers panel', () => {
  it('hides and shows each layer from its switch', async () => {
    await openPanel(page, '.layers-header');
    const base = await globePixels(page);
    // The fixture's quakes are few and small; the line layers cover the whole globe.
    const cases: Array<[string, number]> = [
      ['quakesToggle', 0.02],
      ['plateBoundariesToggle', 0.3],
      ['continentsToggle', 0.3],
      ['graticuleToggle', 0.3],
    ];
    for (const [toggle, minChange] of cases) {
      await page.locator(`#${toggle} ~ .layer-name`).click();
      expect(await page.locator('#' + toggle).isChecked(), toggle).toBe(false);
      const off = await globePixels(page);
      await page.locator(`#${toggle} ~ .layer-name`).click();
      const on = await globePixels(page);
      expect(meanDiff(base, off), toggle).toBeGreaterThan(minChange);
      expect(meanDiff(base, on), toggle).toBeLessThan(meanDiff(base, off) / 4);
    }
  });

  it('shows the plate legend row only while plate boundaries are on', async () => {
    await openPanel(page, '.layers-header');
    await page.locator('#plateBoundariesToggle ~ .layer-name').click();
    expect(await page.locator('#legendPlates').isVisible()).toBe(false);
    await page.locator('#plateBoundariesToggle ~ .layer-name').click();
    expect(await page.locator('#legendPlates').isVisible()).toBe(true);
  });

  it('shows the opacity slider only while the layer is on, and a click on it never toggles the row', async () => {
    await openPanel(page, '.layers-header');
    await page.locator('#platesOpacity').click();
    expect(await page.locator('#plateBoundariesToggle').isChecked()).toBe(true);
    expect(await page.locator('#platesOpacity').isVisible()).toBe(true);
    await page.locator('#plateBoundariesToggle ~ .layer-name').click();
    expect(await page.locator('#platesOpacity').isVisible()).toBe(false);
    await page.locator('#plateBoundariesToggle ~ .layer-name').click();
    await slide('platesOpacity', 100);
  });

  it('dims a layer by its slider and restores the built look at 100 (no compounding)', async () => {
    await openPanel(page, '.layers-header');
    const base = await globePixels(page);
    await slide('continentsOpacity', 50);
    const half = await globePixels(page);
    await slide('continentsOpacity', 50);
    const halfAgain = await globePixels(page);
    await slide('continentsOpacity', 0);
    const none = await globePixels(page);
    await slide('continentsOpacity', 100);
    const restored = await globePixels(page);
    expect(meanDiff(base, half)).toBeGreaterThan(0.2);
    expect(meanDiff(half, halfAgain)).toBeLessThan(0.05);
    expect(meanDiff(base, none)).toBeGreaterThan(meanDiff(base, half));
    expect(meanDiff(base, restored)).toBeLessThan(0.1);
  });

  it('starts the switches of layers that bring their own data off, and each one shows its layer and its rows', async () => {
    const checked = (id: string) => page.locator('#' + id).isChecked();
    const shown = (id: string) => page.locator('#' + id).isVisible();
    for (const id of ['heatFlowToggle', 'graceToggle', 'slabToggle']) expect(await checked(id), id).toBe(false);
    expect(await shown('legendHeatFlow')).toBe(false);
    expect(await shown('graceYearRow')).toBe(false);
    await openPanel(page, '.layers-header');
    const base = await globePixels(page);
    // Each switch turns its layer on with its legend or year row, and off again without a trace.
    for (const [toggle, rows] of [
      ['heatFlowToggle', ['legendHeatFlow']],
      ['graceToggle', ['legendGrace', 'graceYearRow']],
      ['slabToggle', []],
    ] as const) {
      await page.locator(`#${toggle} ~ .layer-name`).click();
      expect(await checked(toggle), toggle).toBe(true);
      for (const row of rows) expect(await shown(row), row).toBe(true);
      await expect.poll(async () => meanDiff(base, await globePixels(page)), { timeout: 60_000, message: toggle }).toBeGreaterThan(0.3);
      await page.locator(`#${toggle} ~ .layer-name`).click();
      expect(await checked(toggle), toggle).toBe(false);
      for (const row of rows) expect(await shown(row), row).toBe(false);
    }
    expect(meanDiff(base, await globePixels(page))).toBeLessThan(0.1);
    expect(session.consoleLines.filter((l) => l.startsWith('pageerror'))).toEqual([]);
  });
});
