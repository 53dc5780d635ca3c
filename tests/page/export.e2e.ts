// Saving what is on screen from the statistics card, as a person does it in a plain browser (no host): the
// Export menu by mouse and by Ctrl+E, the downloaded files holding exactly the drawn set after the magnitude
// window, written on the writer's thread under the page policy, and the picture at twice the window's size.
import { readFileSync } from 'node:fs';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { fixture, goOffline, openPanel, openSession, type Session, shot } from './harness';

const USGS_FEED = /^https:\/\/earthquake\.usgs\.gov\/earthquakes\/feed\/v1\.0\/summary\/[a-z0-9_.]+\.geojson$/;
const EMSC_QUERY = /^https:\/\/www\.seismicportal\.eu\/fdsnws\/event\/1\/query\?/;
// 233 events of 30 January 2019, magnitudes −0.5 … 5.6.
const FEED = fixture('usgs-feed_all_day_2019-01-30.geojson');
const FEED_EVENTS = (JSON.parse(FEED) as { features: Array<{ id: string; properties: { mag: number | null } }> }).features;
const MIN_MAG = 2.5;

interface Saved {
  name: string;
  bytes: Buffer;
}

/** Picks a format from the open menu and returns the file the browser downloaded. */
async function saveAs(page: Page, format: string): Promise<Saved> {
  if (await page.locator('#exportMenu').isHidden()) await page.click('#exportButton');
  const [download] = await Promise.all([page.waitForEvent('download', { timeout: 120_000 }), page.click(`[data-export="${format}"]`)]);
  const path = await download.path();
  return { name: download.suggestedFilename(), bytes: readFileSync(path) };
}

describe('export', { timeout: 240_000 }, () => {
  let session: Session;
  let page: Page;

  beforeAll(async () => {
    session = await openSession({
      block: ['/vendor/land-50m.json', '/vendor/land-10m.json'],
      routes: async (context) => {
        await goOffline(context);
        await context.route(USGS_FEED, (r) => r.fulfill({ status: 200, contentType: 'application/json', body: FEED }));
        await context.route(EMSC_QUERY, (r) => r.fulfill({ status: 200, contentType: 'application/json', body: '{"type":"FeatureCollection","features":[]}' }));
      },
    });
    page = session.page;
    page.setDefaultTimeout(60_000);
    await page.goto(`${session.server.origin}/index.html`, { waitUntil: 'commit' });
    await page.waitForFunction(() => /records/.test(document.getElementById('status')?.textContent ?? ''), null, { timeout: 120_000 });
    await page.waitForSelector('#bootTerminal', { state: 'detached', timeout: 60_000 });
    await page.evaluate((v) => {
      const slider = document.getElementById('magFilterMin') as HTMLInputElement;
      slider.value = String(v);
      slider.dispatchEvent(new Event('input', { bubbles: true }));
    }, MIN_MAG);
  }, 240_000);

  afterAll(async () => {
    await session?.close();
  });

  it('opens by Ctrl+E with the first format focused, moves with the arrows and closes by Escape onto its button', async () => {
    await page.keyboard.press('Control+e');
    expect(await page.locator('#exportMenu').isVisible()).toBe(true);
    expect(await page.locator('#exportButton').getAttribute('aria-expanded')).toBe('true');
    const focused = () => page.evaluate(() => (document.activeElement as HTMLElement | null)?.dataset.export ?? document.activeElement?.id);
    expect(await focused()).toBe('csv');
    await page.keyboard.press('ArrowUp');
    expect(await focused()).toBe('png');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    expect(await focused()).toBe('fdsn');
    await shot(page, 'export-menu.png');
    await page.keyboard.press('Escape');
    expect(await page.locator('#exportMenu').isHidden()).toBe(true);
    expect(await focused()).toBe('exportButton');
  });

  it('saves exactly the drawn set after the magnitude window, under a name that says what it is', async () => {
    const drawn = FEED_EVENTS.filter((f) => (f.properties.mag ?? 0) >= MIN_MAG).map((f) => f.id).sort();
    expect(drawn.length).toBeGreaterThan(10);
    expect(drawn.length).toBeLessThan(FEED_EVENTS.length);

    const csv = await saveAs(page, 'csv');
    expect(csv.name).toMatch(/^orvalis_live_\d{4}-\d{2}-\d{2}_\d{4}-\d{2}-\d{2}_M2\.5-10\.0\.csv$/);
    const lines = csv.bytes.toString('utf8').trim().split(/\r?\n/);
    expect(lines[0]).toBe('time,latitude,longitude,depth,mag,magType,nst,gap,dmin,rms,net,id,updated,place,type,horizontalError,depthError,magError,magNst,status,locationSource,magSource');
    const idColumn = lines[0].split(',').indexOf('id');
    // Places of this feed hold commas only inside quotes, which come after the id column.
    expect(lines.slice(1).map((l) => l.split(',')[idColumn]).sort()).toEqual(drawn);

    const geo = await saveAs(page, 'geojson');
    expect(geo.name).toMatch(/_M2\.5-10\.0\.geojson$/);
    const collection = JSON.parse(geo.bytes.toString('utf8')) as { type: string; features: Array<{ id: string }> };
    expect(collection.type).toBe('FeatureCollection');
    expect(collection.features.map((f) => f.id).sort()).toEqual(drawn);

    expect(await page.locator('#exportNote').textContent()).toBe(`Saved: ${geo.name}`);
    expect(await page.locator('#legendLoading').isHidden()).toBe(true);
  });

  it('saves QuakeML and KML with an element per drawn quake', async () => {
    const drawnCount = FEED_EVENTS.filter((f) => (f.properties.mag ?? 0) >= MIN_MAG).length;
    const qml = (await saveAs(page, 'quakeml')).bytes.toString('utf8');
    expect(qml).toMatch(/^<\?xml[^>]*\?>\s*<q:quakeml/);
    expect(qml.match(/<event /g)).toHaveLength(drawnCount);
    const kml = (await saveAs(page, 'kml')).bytes.toString('utf8');
    expect(kml.match(/<Placemark[ >]/g)).toHaveLength(drawnCount);
  });

  it('saves a picture of the globe at twice the window size', async () => {
    const png = await saveAs(page, 'png');
    expect(png.name).toMatch(/_M2\.5-10\.0\.png$/);
    expect(png.bytes.subarray(1, 4).toString('latin1')).toBe('PNG');
    const [width, height] = [png.bytes.readUInt32BE(16), png.bytes.readUInt32BE(20)];
    const canvas = await page.evaluate(() => {
      const c = document.querySelector('#canvas-wrap canvas') as HTMLCanvasElement;
      return { width: c.width, height: c.height };
    });
    expect([width, height]).toEqual([canvas.width * 2, canvas.height * 2]);
  });

  it('names the menu and its formats in the chosen language', async () => {
    await openPanel(page, '.settings-header');
    await page.click('.lang-btn[data-lang="fr"]');
    expect(await page.locator('#exportButton').textContent()).toContain('Exporter');
    expect(await page.locator('[data-export="png"]').textContent()).toBe('Image (PNG)');
    expect(await page.locator('#exportMenu').getAttribute('aria-label')).toBe('Enregistrer ce qui est affiché');
    await page.click('.lang-btn[data-lang="en"]');
  });

  it('raised no page error and no policy report on the way', () => {
    expect(session.consoleLines.filter((l) => l.startsWith('pageerror') || /Content Security Policy|export failed/.test(l))).toEqual([]);
  });
});
