// The reference layers and the lists they complete: heat flow, water storage change with its year row, the
// slab sheets and the volcanoes, each seen on the globe and the flat map; the four list modes and what each
// puts on the globe; EONET failing; layer files missing.
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import type { BrowserContext, Page } from 'playwright-core';
import { decodeHeatFlowGrid, HEAT_FLOW_H, HEAT_FLOW_W, heatFlowColor, heatFlowFromByte } from '../../viewer/layers/heatFlowGrid';
import { centrePixels, DIST_DIR, earthPhotoSettled, fixture, globePixels, goOffline, meanDiff, openPanel, openSession, type Session, shot, viewSettled } from './harness';

const USGS_FEED = /^https:\/\/earthquake\.usgs\.gov\/earthquakes\/feed\/v1\.0\/summary\/[a-z0-9_.]+\.geojson$/;
const EMSC_QUERY = /^https:\/\/www\.seismicportal\.eu\/fdsnws\/event\/1\/query\?/;
const EONET_QUERY = /^https:\/\/eonet\.gsfc\.nasa\.gov\/api\/v3\/categories\/volcanoes\?limit=100$/;
// 233 events, magnitudes −0.5 … 5.6; 17 of them M3.0 or more.
const USGS_BODY = fixture('usgs-feed_all_day_2019-01-30.geojson');
const EMPTY_EMSC = JSON.stringify({ type: 'FeatureCollection', features: [] });
// Four events: Etna (GVP 211060), Kīlauea with a hostile title and a script link, Sabancaya without a date, and
// one without a point.
const EONET_BODY = readFileSync(resolve('tests/fixtures/eonet-volcanoes_small.json'), 'utf8');

vi.setConfig({ testTimeout: 240_000 });

// null: the service takes the request and never answers.
type EonetAnswer = { status: number; body: string } | null;

async function routeServices(context: BrowserContext, eonet: () => EonetAnswer): Promise<void> {
  await goOffline(context);
  await context.route(USGS_FEED, (r) => r.fulfill({ status: 200, contentType: 'application/json', body: USGS_BODY }));
  await context.route(EMSC_QUERY, (r) => r.fulfill({ status: 200, contentType: 'application/json', body: EMPTY_EMSC }));
  await context.route(EONET_QUERY, (r) => {
    const answer = eonet();
    return answer ? r.fulfill({ status: answer.status, contentType: 'application/json', body: answer.body }) : undefined;
  });
}

async function startPage(session: Session): Promise<Page> {
  const page = session.page;
  page.setDefaultTimeout(60_000);
  await page.goto(`${session.server.origin}/index.html`, { waitUntil: 'commit' });
  await page.waitForFunction(() => /records/.test(document.getElementById('status')?.textContent ?? ''), null, { timeout: 120_000 });
  // Every test compares pixels; the photo skin must already be on the globe.
  await earthPhotoSettled(page);
  return page;
}

const openLayersPanel = (page: Page) => openPanel(page, '.layers-header');

async function flipSwitch(page: Page, toggle: string): Promise<void> {
  await page.locator(`#${toggle} ~ .layer-name`).click();
}

async function chooseList(page: Page, value: string): Promise<void> {
  await page.click('#recentListSelectBtn');
  await page.click(`#recentListSelectMenu .psel-opt[data-value="${value}"]`);
}

// Software rendering on a shared machine is slow; every wait for the page allows for it.
const poll = <T>(read: () => Promise<T> | T) => expect.poll(read, { timeout: 60_000 });

const listTexts = (page: Page, id: string) => page.locator(`#${id} .recent-item`).allTextContents();
const status = (page: Page) => page.locator('#status').textContent();

describe('reference layers and lists', () => {
  let session: Session;
  let page: Page;

  beforeAll(async () => {
    session = await openSession({
      width: 1100,
      height: 760,
      routes: (context) => routeServices(context, () => ({ status: 200, body: EONET_BODY })),
    });
    page = await startPage(session);
  }, 180_000);

  afterAll(async () => {
    await session?.close();
  });

  it('lists the usable live events newest first, joins Etna to its catalogue row, and shows texts as text', async () => {
    await chooseList(page, 'volcanoes');
    await poll(() => listTexts(page, 'volcanoList')).toHaveLength(3);
    const rows = await listTexts(page, 'volcanoList');
    expect(rows[0]).toMatch(/^▲Kīlauea Volcano, United States <script>alert\(1\)<\/script>Jun 2025$/);
    expect(rows[1]).toBe('▲Etna Volcano, ItalyFeb 2025');
    expect(rows[2]).toBe('▲Sabancaya Volcano, Peru—');
    expect(await page.locator('#volcanoList').isVisible()).toBe(true);
    expect(await page.locator('#recentList').isVisible()).toBe(false);

    await page.locator('#volcanoList .recent-item').nth(1).click();
    const box = page.locator('#infoBoxContent');
    await poll(() => box.textContent()).toContain('Active Volcano');
    await shot(page, 'layers-active-volcano.png');
    expect(await box.textContent()).toContain('37.73°N, 15°E');
    expect(await box.locator('a.t-link').getAttribute('href')).toBe('https://volcano.si.edu/volcano.cfm?vn=211060');

    await page.locator('#volcanoList .recent-item').nth(0).click();
    await poll(() => box.textContent()).toContain('<script>');
    // A source that is not a web address gets no link, and the hostile title stays text.
    expect(await box.locator('a').count()).toBe(0);
    expect(await box.locator('script').count()).toBe(0);
    await page.click('#infoBoxClose');
  });

  it('lists every eruption newest first, BCE years included, and opens the eruption that was clicked', async () => {
    await chooseList(page, 'historical_eruptions');
    await poll(() => page.locator('#historicalEruptionList .recent-item').count()).toBe(785);
    const rows = await listTexts(page, 'historicalEruptionList');
    expect(rows[0]).toMatch(/2023$/);
    const bce = page.locator('#historicalEruptionList .recent-item', { hasText: /^▲Etna141 BCE$/ });
    expect(await bce.getAttribute('title')).toBe('Etna · 141 BCE');
    await bce.click();
    const box = page.locator('#infoBoxContent');
    await poll(() => box.textContent()).toContain('Eruption: 141 BCE');
    await shot(page, 'layers-eruption.png');
    expect(await box.textContent()).toContain('Deaths: 40');
    expect(await box.textContent()).not.toContain('VEI');
    await page.click('#infoBoxClose');
    // Either historical mode puts the historical quakes on the globe.
    expect(await status(page)).toBe('USGS · 200 major historical earthquakes loaded');
  });

  it('shows the historical quakes on the globe and in the list, whatever the magnitude window', async () => {
    await chooseList(page, 'historical_quakes');
    await poll(() => page.locator('#historicalQuakeList .recent-item').count()).toBe(200);
    const first = page.locator('#historicalQuakeList .recent-item').first();
    expect(await first.textContent()).toBe('M9.51960 Great Chilean Earthquake (Valdivia Earthquake)');
    expect(await page.locator('#magLegendMax').textContent()).toBe('M9.5');
    await openPanel(page, '.settings-header');
    await page.locator('#magFilterMax').fill('8');
    await poll(() => page.locator('#magLegendMax').textContent()).toBe('M8.0');
    expect(await page.locator('#historicalQuakeList .recent-item').count()).toBe(200);
    await page.locator('#magFilterMax').fill('10');
  });

  it('brings the loaded set and its status back when a live list is chosen again', async () => {
    await chooseList(page, 'volcanoes');
    await poll(() => status(page)).toMatch(/^USGS · \d+ records$/);
    expect(await page.locator('#magLegendMax').textContent()).toBe('M5.6');
    await chooseList(page, 'historical_quakes');
    await chooseList(page, 'quakes');
    await poll(() => status(page)).toMatch(/^USGS · \d+ records$/);
    expect(await page.locator('#recentList').isVisible()).toBe(true);
    expect(await page.locator('#recentList .recent-item').first().textContent()).toMatch(/^M5\.6/);
  });

  it('retranslates every list on a language switch', async () => {
    await chooseList(page, 'historical_eruptions');
    const bceRow = () => page.locator('#historicalEruptionList .recent-item').filter({ hasText: /^▲Etna141/ }).first().textContent();
    await openPanel(page, '.settings-header');
    await page.locator('.lang-btn[data-lang="fr"]').click();
    await poll(bceRow).not.toBe('▲Etna141 BCE');
    const french = await bceRow();
    await page.locator('.lang-btn[data-lang="en"]').click();
    await poll(bceRow).toBe('▲Etna141 BCE');
    expect(french).toMatch(/^▲Etna141/);
    await chooseList(page, 'quakes');
  });

  it('paints heat flow on the globe, and the two surface skins exclude each other', async () => {
    await openLayersPanel(page);
    const base = await globePixels(page);
    await flipSwitch(page, 'heatFlowToggle');
    const heat = await globePixels(page);
    await shot(page, 'layers-heatflow.png');
    expect(meanDiff(base, heat)).toBeGreaterThan(3);
    expect(await page.locator('#legendHeatFlow').isVisible()).toBe(true);

    await flipSwitch(page, 'graceToggle');
    expect(await page.locator('#heatFlowToggle').isChecked()).toBe(false);
    expect(await page.locator('#legendHeatFlow').isVisible()).toBe(false);
    expect(await page.locator('#legendGrace').isVisible()).toBe(true);
    expect(await page.locator('#graceYearRow').isVisible()).toBe(true);
    await poll(() => page.locator('#graceYearValue').textContent()).toBe('2019');
    const grace = await globePixels(page);
    await shot(page, 'layers-grace-2019.png');
    expect(meanDiff(base, grace)).toBeGreaterThan(1);
    expect(meanDiff(heat, grace)).toBeGreaterThan(1);

    await flipSwitch(page, 'heatFlowToggle');
    expect(await page.locator('#graceToggle').isChecked()).toBe(false);
    expect(await page.locator('#graceYearRow').isVisible()).toBe(false);
    await flipSwitch(page, 'heatFlowToggle');
    expect(meanDiff(base, await globePixels(page))).toBeLessThan(0.3);
  });

  it('says so beside the slider for a year without data, and draws nothing for it', async () => {
    await flipSwitch(page, 'graceToggle');
    const base = await globePixels(page);
    expect(await page.locator('#graceYearNote').isVisible()).toBe(false);
    expect(await page.locator('#legendGraceYear').textContent()).toBe('2019');
    await page.locator('#graceYearSlider').fill('22');
    expect(await page.locator('#graceYearValue').textContent()).toBe('2026');
    expect(await page.locator('#graceYearNote').textContent()).toBe('No data for this year');
    const empty = await globePixels(page);
    await shot(page, 'layers-grace-2026.png');
    await page.locator('#graceYearSlider').fill('14');
    expect(await page.locator('#graceYearValue').textContent()).toBe('2016');
    expect(await page.locator('#graceYearNote').isVisible()).toBe(false);
    const y2016 = await globePixels(page);
    await flipSwitch(page, 'graceToggle');
    const off = await globePixels(page);
    expect(meanDiff(empty, off)).toBeLessThan(0.3);
    expect(meanDiff(base, off)).toBeGreaterThan(1);
    expect(meanDiff(y2016, base)).toBeGreaterThan(0.2);
  });

  it('draws the slab sheets in depth colours, hides them and shows them again', async () => {
    const base = await globePixels(page);
    await flipSwitch(page, 'slabToggle');
    await poll(async () => meanDiff(base, await globePixels(page))).toBeGreaterThan(0.5);
    await shot(page, 'layers-slab.png');
    await flipSwitch(page, 'slabToggle');
    expect(meanDiff(base, await globePixels(page))).toBeLessThan(0.2);
    await flipSwitch(page, 'slabToggle');
    expect(meanDiff(base, await globePixels(page))).toBeGreaterThan(0.5);
    await flipSwitch(page, 'slabToggle');
  });

  describe('on the flat map', () => {
    let base: Buffer;

    beforeAll(async () => {
      // At the first size level a catalogue cone is about a pixel wide on the map; five levels up it is
      // plainly drawn, and the skins and sheets do not depend on the size.
      await openPanel(page, '.settings-header');
      await page.locator('#quakeSize').fill('5');
      await openLayersPanel(page);
      await page.click('#toolFlat');
      await viewSettled(page);
      base = await globePixels(page);
    }, 180_000);

    afterAll(async () => {
      await page.click('#toolGlobe');
      await openPanel(page, '.settings-header');
      await page.locator('#quakeSize').fill('1');
    }, 120_000);

    it.each([
      ['heatFlowToggle', 3],
      ['graceToggle', 1],
      ['slabToggle', 0.3],
      ['volcanoesToggle', 0.1],
    ] as const)('%s changes the map and leaves nothing behind when switched back', async (toggle, minChange) => {
      await flipSwitch(page, toggle);
      const changed = await globePixels(page);
      await shot(page, `layers-flat-${toggle}.png`);
      await flipSwitch(page, toggle);
      expect(meanDiff(base, changed)).toBeGreaterThan(minChange);
      expect(meanDiff(base, await globePixels(page))).toBeLessThan(minChange / 3);
    });
  });

  // A skin drawn the wrong way round (mirrored, turned, or showing the far hemisphere through the see-through
  // globe) changes the globe just as much as the right one; only the colour over a known place tells them
  // apart. Iceland sits on a ridge (hot) and its mirror images on cold crust; Finland is cold crust whose
  // east–west mirror and far side are hot.
  it.each(['Iceland', 'Finland'])('paints the heat flow of the grid over %s, not that of a mirror image', async (name) => {
    const [lon, lat] = GAZETTEER.countries.find((c) => c[3][0] === name)!;
    await page.keyboard.press('Control+k');
    await page.keyboard.type(name);
    await poll(() => page.locator('#searchResults > [aria-selected="true"] > :first-child').textContent()).toBe(name);
    await page.keyboard.press('Enter');
    await viewSettled(page);
    await openLayersPanel(page);
    const off = await centreColour(page);
    await flipSwitch(page, 'heatFlowToggle');
    const on = await centreColour(page);
    await shot(page, `layers-heatflow-${name}.png`);
    await flipSwitch(page, 'heatFlowToggle');
    const grid = decodeHeatFlowGrid(await page.locator('#heatFlowGrid').textContent() ?? '');
    const truth = heatFlowAt(grid, lon, lat);
    // The three mirror images and the picture turned half-way round the axis.
    const mirrors = [[-lon, lat], [lon, -lat], [-lon, -lat], [lon + 180, lat]]
      .map(([x, y]) => heatFlowAt(grid, x, y))
      .filter((q) => Math.abs(q - truth) > 30);
    expect(mirrors.length).toBeGreaterThan(0);
    const misfit = (q: number) => colourDistance(on, skinOver(off, heatFlowColor(q)));
    for (const q of mirrors) expect(misfit(truth)).toBeLessThan(misfit(q));
  });

  it('raised no page error on the way', () => {
    expect(session.consoleLines.filter((l) => l.startsWith('pageerror'))).toEqual([]);
  });
});

type Rgb = readonly [number, number, number];

// Where the flights go, read from the gazetteer the page itself embeds: [longitude, latitude, …, names].
const GAZETTEER = JSON.parse(readFileSync(join(DIST_DIR, 'data/places.json'), 'utf8')) as {
  countries: Array<[number, number, number[], Array<string | 0>]>;
};
// The skin's opacity times the painted cells' alpha.
const SKIN_ALPHA = 0.6 * (210 / 255);

/** Heat flow in mW/m² of the grid cell under a point (row 0 at the north pole, column 0 at 180° W). */
function heatFlowAt(grid: Uint8Array, lon: number, lat: number): number {
  const row = Math.min(HEAT_FLOW_H - 1, Math.floor(90 - lat));
  const col = Math.min(HEAT_FLOW_W - 1, Math.floor((((lon % 360) + 540) % 360)));
  const q = heatFlowFromByte(grid[row * HEAT_FLOW_W + col]);
  if (q === null) throw new Error(`no heat flow at ${lon}, ${lat}`);
  return q;
}

const skinOver = (below: Rgb, skin: Rgb): Rgb => [0, 1, 2].map((i) => below[i] * (1 - SKIN_ALPHA) + skin[i] * SKIN_ALPHA) as unknown as Rgb;
const colourDistance = (a: Rgb, b: Rgb) => Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);

/** Mean colour of the 9 × 9 window pixels at the drawing's centre, where a search flight puts its place. */
async function centreColour(page: Page): Promise<Rgb> {
  const pixels = await centrePixels(page, 9);
  const sum = [0, 0, 0];
  for (let i = 0; i < 81; i++) for (let c = 0; c < 3; c++) sum[c] += pixels[i * 4 + c];
  return sum.map((v) => v / 81) as unknown as Rgb;
}

/** Separate spots (8-connected groups of pixels) where two square captures differ. */
function changedSpots(a: Buffer, b: Buffer): number {
  const size = Math.sqrt(a.length / 4);
  const changed = (i: number) => Math.abs(a[i * 4] - b[i * 4]) + Math.abs(a[i * 4 + 1] - b[i * 4 + 1]) + Math.abs(a[i * 4 + 2] - b[i * 4 + 2]) > 12;
  const seen = new Uint8Array(size * size);
  let spots = 0;
  for (let start = 0; start < size * size; start++) {
    if (seen[start] || !changed(start)) continue;
    spots++;
    const stack = [start];
    seen[start] = 1;
    while (stack.length) {
      const i = stack.pop()!;
      const x = i % size;
      const y = (i - x) / size;
      for (let dy = -1; dy <= 1; dy++)
        for (let dx = -1; dx <= 1; dx++) {
          const nx = x + dx;
          const ny = y + dy;
          const j = ny * size + nx;
          if (nx < 0 || ny < 0 || nx >= size || ny >= size || seen[j] || !changed(j)) continue;
          seen[j] = 1;
          stack.push(j);
        }
    }
  }
  return spots;
}

const TRUNCATED_SLABS = readFileSync(join(DIST_DIR, 'data/slab2.bin')).subarray(0, 100_000);

const EONET_FAILURES: ReadonlyArray<readonly [string, EonetAnswer]> = [
  ['answers 500', { status: 500, body: '{"error":"down"}' }],
  ['answers something that is not JSON', { status: 200, body: '<html>busy</html>' }],
  ['never answers', null],
];

describe('failures', () => {
  let session: Session;
  let page: Page;
  let eonet: EonetAnswer = EONET_FAILURES[0][1];

  beforeAll(async () => {
    session = await openSession({
      width: 1100,
      height: 760,
      block: ['/data/grace-annual.bin'],
      routes: async (context) => {
        await routeServices(context, () => eonet);
        // The slab file cut off inside its second region's depth grid.
        await context.route(/\/data\/slab2\.bin$/, (r) => r.fulfill({ status: 200, contentType: 'application/octet-stream', body: TRUNCATED_SLABS }));
      },
    });
    page = await startPage(session);
  }, 180_000);

  afterAll(async () => {
    await session?.close();
  });

  it.each(EONET_FAILURES)('with EONET that %s, every catalogue volcano is drawn dormant and the active list stays empty', async (_name, answer) => {
    if (eonet !== answer) {
      eonet = answer;
      await page.reload({ waitUntil: 'commit' });
      page = await startPage(session);
    }
    // A silent service is given up after its 30 s limit.
    await expect
      .poll(() => session.consoleLines.find((l) => l.startsWith('warning: Volcano load failed')), { timeout: 90_000 })
      .toMatch(answer ? /Volcano load failed/ : /no answer within 30000 ms/);
    await chooseList(page, 'volcanoes');
    expect(await page.locator('#volcanoList .recent-item').count()).toBe(0);
    await chooseList(page, 'quakes');
    await openLayersPanel(page);
    // At full resolution: a cone of the first size level is a few pixels wide.
    const shown = await globePixels(page, 384);
    await flipSwitch(page, 'volcanoesToggle');
    const hidden = await globePixels(page, 384);
    await flipSwitch(page, 'volcanoesToggle');
    // The front hemisphere holds dozens of catalogue volcanoes, from the Aleutians to the Andes: many separate
    // cones, not one.
    expect(changedSpots(shown, hidden)).toBeGreaterThan(10);
    expect(session.consoleLines.filter((l) => l.startsWith('pageerror'))).toEqual([]);
    session.consoleLines.length = 0;
  });

  // The last column: the layer's own rows, which its switch shows and the failure hides again.
  it.each([
    ['slabToggle', 'truncated', 'Subducting slabs (Slab2)', 'Slab2 data failed to load', []],
    ['graceToggle', 'missing', 'Water storage change', 'GRACE data failed to load', ['graceYearRow', 'legendGrace']],
  ])('turns %s back off with a status when its file is %s', async (toggle, _how, label, warning, rows) => {
    await openLayersPanel(page);
    const base = await globePixels(page);
    await flipSwitch(page, toggle);
    await poll(() => page.locator('#' + toggle).isChecked()).toBe(false);
    expect(await status(page)).toBe(`${label} unavailable: its data failed to load`);
    expect(session.consoleLines.some((l) => l.startsWith('warning: ' + warning))).toBe(true);
    for (const row of rows) expect(await page.locator('#' + row).isVisible(), row).toBe(false);
    expect(meanDiff(base, await globePixels(page))).toBeLessThan(0.2);
  });
});
