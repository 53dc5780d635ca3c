// The aftershock replay as a person uses it: a large quake chosen from the list, its callout's button, the
// routed USGS sequence query, the bar counting through the reveal, "Replay", "Back to live" returning to
// the exact earlier picture, and a failed fetch.
import { join } from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';
import type { BrowserContext, Page, Route } from 'playwright-core';
import { fixture, goOffline, openSession, type Session } from './harness';

let session: Session | undefined;
afterEach(async () => {
  await session?.close();
  session = undefined;
});

const SLOW = 300_000;
const LIVE_FEED = 'https://earthquake.usgs.gov/earthquakes/feed/v1.0/summary/all_week.geojson';
const FDSN_QUERY = /^https:\/\/earthquake\.usgs\.gov\/fdsnws\/event\/1\/query\?/;
const EMSC_QUERY = /^https:\/\/www\.seismicportal\.eu\/fdsnws\/event\/1\/query\?/;

interface Feature {
  id: string;
  properties: { mag: number | null; time: number; place: string | null };
  geometry: { coordinates: number[] };
}

const JAPAN: Feature[] = (JSON.parse(fixture('usgs-fdsn-query_2020-01-01_2025-01-01_japan_m4.5.geojson')) as { features: Feature[] }).features;
// The 2024 Noto Peninsula earthquake, M7.5: a zone of 178 km.
const MAIN = JAPAN.find((f) => f.id === 'us6000m0xl') as Feature;
const MAIN_TIME = MAIN.properties.time;
const DAY = 86_400_000;
// Forty days later: the whole 30-day window lies in the past.
const NOW = new Date(MAIN_TIME + 40 * DAY);

function distanceKm(a: number[], b: number[]): number {
  const rad = Math.PI / 180;
  const s = Math.sin(((b[1] - a[1]) * rad) / 2) ** 2 + Math.cos(a[1] * rad) * Math.cos(b[1] * rad) * Math.sin(((b[0] - a[0]) * rad) / 2) ** 2;
  return 12742 * Math.asin(Math.sqrt(s));
}

/** The recorded events of the zone and window, oldest first, as the service answers the query. */
const SEQUENCE = JAPAN.filter(
  (f) => f.properties.time >= MAIN_TIME - 60_000 && f.properties.time <= MAIN_TIME + 30 * DAY && distanceKm(f.geometry.coordinates, MAIN.geometry.coordinates) <= 178,
).sort((a, b) => a.properties.time - b.properties.time);

// The live week the replay starts from: the mainshock among the week's recorded Japanese events.
const LIVE = JAPAN.filter((f) => f.properties.time >= MAIN_TIME - 3 * DAY && f.properties.time < MAIN_TIME + 4 * DAY);

const QUERY =
  'https://earthquake.usgs.gov/fdsnws/event/1/query?format=geojson&latitude=37.487&longitude=137.271&maxradiuskm=178' +
  `&starttime=${encodeURIComponent(new Date(MAIN_TIME - 60_000).toISOString())}` +
  `&endtime=${encodeURIComponent(new Date(MAIN_TIME + 30 * DAY).toISOString())}&minmagnitude=2.5&orderby=time-asc&limit=20000`;

type Answer = (route: Route) => Promise<void>;

async function open(sequence: { answer: Answer }): Promise<{ page: Page; asked: string[] }> {
  const asked: string[] = [];
  session = await openSession({
    routes: async (context: BrowserContext) => {
      await goOffline(context);
      await context.route(LIVE_FEED, (route) =>
        route.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify({ type: 'FeatureCollection', features: LIVE }) }),
      );
      await context.route(EMSC_QUERY, (route) => route.fulfill({ status: 200, contentType: 'application/json', body: '{"features":[]}' }));
      await context.route(FDSN_QUERY, (route) => {
        asked.push(route.request().url());
        return sequence.answer(route);
      });
    },
  });
  const { page } = session;
  page.setDefaultTimeout(120_000);
  await page.clock.setFixedTime(NOW);
  await page.goto(`${session.server.origin}/index.html`, { waitUntil: 'commit' });
  await eventually(() => status(page), SLOW).toBe(`USGS · ${LIVE.length} records`);
  await page.waitForSelector('#bootTerminal', { state: 'detached', timeout: 60_000 });
  return { page, asked };
}

const eventually = <T>(read: () => Promise<T> | T, timeout = 120_000) => expect.poll(read, { timeout, interval: 100 });
const status = (page: Page) => page.locator('#status').textContent();
const barText = (page: Page) => page.locator('#aftershockBarText').textContent();

async function shot(page: Page, name: string): Promise<void> {
  const dir = process.env.ORVALIS_SHOT_DIR;
  if (dir) await page.screenshot({ path: join(dir, name) });
}

/** The globe's square as 64 × 64 grey levels, to tell one view from another. */
async function viewPrint(page: Page): Promise<number[]> {
  // The globe only: the callout and labels float over it as page elements.
  const overlays = ['infoBox', 'calloutSvg', 'tooltip', 'quakeLabels'];
  const setShown = (shown: boolean) =>
    page.evaluate(
      ([ids, on]) => (ids as string[]).forEach((id) => document.getElementById(id)?.style.setProperty('visibility', on ? '' : 'hidden')),
      [overlays, shown] as const,
    );
  await setShown(false);
  await page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok))));
  const png = await page.screenshot({ clip: { x: 420, y: 100, width: 600, height: 600 } });
  await setShown(true);
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const cv = document.createElement('canvas');
    cv.width = 64;
    cv.height = 64;
    const ctx = cv.getContext('2d')!;
    ctx.drawImage(img, 0, 0, 64, 64);
    const d = ctx.getImageData(0, 0, 64, 64).data;
    const out: number[] = [];
    for (let i = 0; i < d.length; i += 4) out.push((d[i] + d[i + 1] + d[i + 2]) / 3);
    return out;
  }, png.toString('base64'));
}

const meanDiff = (a: number[], b: number[]) => a.reduce((s, v, i) => s + Math.abs(v - b[i]), 0) / a.length;

/** Chooses the mainshock in the list; the globe turns it into view and its callout offers the replay. */
async function selectMainshock(page: Page): Promise<void> {
  await page.locator('.recent-item', { hasText: 'Noto' }).first().click();
  await expect(page.locator('#infoBoxContent .aftershock-btn').textContent()).resolves.toBe('Play aftershocks (30 days)');
  await page.waitForTimeout(1500);
}

async function pressReplayButton(page: Page): Promise<void> {
  await selectMainshock(page);
  await page.click('#infoBoxContent .aftershock-btn');
}

describe('aftershock replay', () => {
  it(
    'plays the sequence in time order with the bar counting, replays it, and goes back to the exact earlier picture',
    async () => {
      const { page, asked } = await open({
        answer: (route) => route.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify({ type: 'FeatureCollection', features: SEQUENCE }) }),
      });
      const liveStatus = await status(page);
      expect(await page.locator('#toolRotate').getAttribute('class')).toContain('active');
      await selectMainshock(page);
      const before = await viewPrint(page);
      await page.click('#infoBoxContent .aftershock-btn');
      // The bar counts the days and the events revealed so far; the count only grows.
      const seen: { day: number; n: number }[] = [];
      await eventually(async () => {
        const m = /^Aftershocks · day (\d+)\/30 · (\d+) quakes$/.exec((await barText(page)) ?? '');
        if (m) seen.push({ day: Number(m[1]), n: Number(m[2]) });
        return /^Aftershocks · 30 days/.test((await barText(page)) ?? '');
      }).toBe(true);
      expect(asked).toEqual([QUERY]);
      expect(await barText(page)).toBe(`Aftershocks · 30 days · ${SEQUENCE.length} quakes (M2.5+, 178 km)`);
      expect(seen.length).toBeGreaterThan(2);
      for (let i = 1; i < seen.length; i++) {
        expect(seen[i].day).toBeGreaterThanOrEqual(seen[i - 1].day);
        expect(seen[i].n).toBeGreaterThanOrEqual(seen[i - 1].n);
      }
      // The mainshock's first minute shows from the start; the last events only at the end.
      const firstMinute = SEQUENCE.filter((f) => f.properties.time <= MAIN_TIME + 60_000).length;
      expect(seen[0].n).toBeGreaterThanOrEqual(firstMinute);
      expect(seen[0].n).toBeLessThan(SEQUENCE.length);
      expect(await page.locator('#toolPivot').getAttribute('class')).toContain('active');
      const during = await viewPrint(page);
      expect(meanDiff(before, during)).toBeGreaterThan(8);
      await shot(page, 'aftershock-done.png');

      await page.click('#aftershockReplay');
      await eventually(async () => /^Aftershocks · day [1-3]\/30 · \d+ quakes$/.test((await barText(page)) ?? '')).toBe(true);
      // A language switch rewrites the bar in place; the reveal carries on.
      await page.locator('.settings-header').click();
      await page.click('.lang-btn[data-lang="fr"]');
      expect(await barText(page)).not.toMatch(/^Aftershocks/);
      await page.click('.lang-btn[data-lang="en"]');

      await page.click('#aftershockExit');
      await eventually(() => page.locator('#aftershockBar').isHidden()).toBe(true);
      expect(await status(page)).toBe(liveStatus);
      expect(await page.locator('#toolRotate').getAttribute('class')).toContain('active');
      await page.waitForTimeout(1500);
      expect(meanDiff(before, await viewPrint(page))).toBeLessThan(4);
      expect(asked).toHaveLength(1);
    },
    SLOW * 2,
  );

  it(
    'shows a failed fetch in the bar until "Back to live" closes it, leaving the live picture alone',
    async () => {
      const sequence: { answer: Answer } = { answer: (route) => route.fulfill({ status: 500, body: 'Internal Server Error' }) };
      const { page } = await open(sequence);
      const liveStatus = await status(page);
      await pressReplayButton(page);
      await eventually(() => barText(page)).toBe('Could not load aftershocks');
      expect(await page.locator('#aftershockBar').isVisible()).toBe(true);
      await page.click('#aftershockReplay');
      expect(await barText(page)).toBe('Could not load aftershocks');
      await page.click('#aftershockExit');
      await eventually(() => page.locator('#aftershockBar').isHidden()).toBe(true);
      expect(await status(page)).toBe(liveStatus);

      // A sequence with no events besides the mainshock still plays the mainshock itself.
      sequence.answer = (route) => route.fulfill({ status: 200, contentType: 'application/json', body: '{"type":"FeatureCollection","features":[]}' });
      await pressReplayButton(page);
      await eventually(() => barText(page)).toBe('Aftershocks · 30 days · 1 quakes (M2.5+, 178 km)');
      await page.click('#aftershockExit');
      await eventually(() => status(page)).toBe(liveStatus);
    },
    SLOW * 2,
  );
});
