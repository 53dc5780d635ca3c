// The aftershock replay as a person uses it: a large quake chosen from the list, its callout's button, the
// routed USGS sequence query, the bar counting through the reveal, "Replay", "Back to live" returning to
// the exact earlier picture, presses and exits while the sequence loads, a failed fetch, and the views
// that take the globe over from a replay.
import { afterEach, describe, expect, it } from 'vitest';
import type { BrowserContext, Page, Route } from 'playwright-core';
import { fixture, globePixels, goOffline, meanDiff, openSession, type Session, shot, viewSettled } from './harness';

let session: Session | undefined;
afterEach(async (context) => {
  // Where it stopped, for a person to look at.
  if (session && context.task.result?.state === 'fail') await shot(session.page, `aftershock-failed-${context.task.name.slice(0, 24)}.png`).catch(() => undefined);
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
const DAY = 86_400_000;
// The recorded events moved in time so that the mainshock is forty days old on the page's own clock:
// its whole 30-day window lies in the past.
const SHIFT = Date.now() - 40 * DAY - (JAPAN.find((f) => f.id === 'us6000m0xl') as Feature).properties.time;
for (const f of JAPAN) f.properties.time += SHIFT;
const MAIN = JAPAN.find((f) => f.id === 'us6000m0xl') as Feature;
const MAIN_TIME = MAIN.properties.time;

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

const sequenceAnswer: Answer = (route) =>
  route.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify({ type: 'FeatureCollection', features: SEQUENCE }) });

/** Holds the sequence query's answer until released, to act while the replay loads. */
function heldAnswer(answer: Answer): { answer: Answer; release(): void } {
  let release: () => void = () => undefined;
  const held = new Promise<void>((ok) => (release = ok));
  return { answer: (route) => held.then(() => answer(route)), release: () => release() };
}

/** The page on the live week; `sequence.answer` answers each sequence query, other event queries get none. */
async function open(sequence: { answer: Answer }): Promise<{ page: Page; asked: string[] }> {
  const asked: string[] = [];
  session = await openSession({
    // The replay flies close to the zone, where the finer coastline levels load; parsing them is slow work these
    // tests do not need.
    block: ['/vendor/land-50m.json', '/vendor/land-10m.json'],
    routes: async (context: BrowserContext) => {
      await goOffline(context);
      await context.route(LIVE_FEED, (route) =>
        route.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify({ type: 'FeatureCollection', features: LIVE }) }),
      );
      await context.route(EMSC_QUERY, (route) => route.fulfill({ status: 200, contentType: 'application/json', body: '{"features":[]}' }));
      await context.route(FDSN_QUERY, (route) => {
        const url = route.request().url();
        if (!url.includes('latitude=')) return route.fulfill({ status: 200, contentType: 'application/json', body: '{"type":"FeatureCollection","features":[]}' });
        asked.push(url);
        return sequence.answer(route);
      });
    },
  });
  const { page } = session;
  page.setDefaultTimeout(120_000);
  // Every text the bar shows, in order: the reveal writes one per frame, however slowly frames come.
  await session.context.addInitScript(() => {
    const log: string[] = [];
    (window as unknown as { __barTexts: string[] }).__barTexts = log;
    document.addEventListener('DOMContentLoaded', () => {
      const bar = document.getElementById('aftershockBarText')!;
      new MutationObserver(() => {
        const text = bar.textContent ?? '';
        if (log[log.length - 1] !== text) log.push(text);
      }).observe(bar, { childList: true, characterData: true, subtree: true });
    });
  });
  await page.goto(`${session.server.origin}/index.html`, { waitUntil: 'commit' });
  await eventually(() => status(page), SLOW).toBe(`USGS · ${LIVE.length} records`);
  await page.waitForSelector('#bootTerminal', { state: 'detached', timeout: 60_000 });
  return { page, asked };
}

const eventually = <T>(read: () => Promise<T> | T, timeout = 120_000) => expect.poll(read, { timeout, interval: 100 });
const status = (page: Page) => page.locator('#status').textContent();
const barText = (page: Page) => page.locator('#aftershockBarText').textContent();

/** The globe alone, without the callout and labels that float over it as page elements. */
async function viewPrint(page: Page): Promise<Buffer> {
  const overlays = ['infoBox', 'calloutSvg', 'tooltip', 'quakeLabels'];
  const setShown = (shown: boolean) =>
    page.evaluate(
      ([ids, on]) => (ids as string[]).forEach((id) => document.getElementById(id)?.style.setProperty('visibility', on ? '' : 'hidden')),
      [overlays, shown] as const,
    );
  await setShown(false);
  const pixels = await globePixels(page);
  await setShown(true);
  return pixels;
}

/** Chooses the mainshock in the list; the globe turns it into view and its callout offers the replay. */
async function selectMainshock(page: Page): Promise<void> {
  await page.locator('.recent-item', { hasText: 'Noto' }).first().click();
  await expect(page.locator('#infoBoxContent .aftershock-btn').textContent()).resolves.toBe('Play aftershocks (30 days)');
  await viewSettled(page);
}

async function pressReplayButton(page: Page): Promise<void> {
  await selectMainshock(page);
  await page.click('#infoBoxContent .aftershock-btn');
}

const DONE = `Aftershocks · 30 days · ${SEQUENCE.length} quakes (M2.5+, 178 km)`;
const barShown = (page: Page) => page.locator('#aftershockBar').isVisible();
const toolActive = (page: Page, id: string) => page.locator(`#${id}`).getAttribute('class').then((c) => c?.split(' ').includes('active'));

/** Events shown by the time the reveal's cursor reaches `cursor`: the mainshock's first minute from the start. */
const shownBy = (cursor: number) => SEQUENCE.filter((f) => f.properties.time <= Math.max(cursor, MAIN_TIME + 60_000)).length;

const barTextsSoFar = (page: Page) => page.evaluate(() => (window as unknown as { __barTexts: string[] }).__barTexts.length);

/**
 * Waits until the reveal is done and returns every reading the bar showed after the first `from` texts, from
 * the first frame's, as the day reached and the events shown.
 */
async function watchReveal(page: Page, from: number): Promise<{ day: number; n: number }[]> {
  await eventually(() => barText(page)).toMatch(/^Aftershocks · 30 days/);
  const texts = await page.evaluate((i) => (window as unknown as { __barTexts: string[] }).__barTexts.slice(i), from);
  return texts.flatMap((text) => {
    const m = /^Aftershocks · day (\d+)\/30 · (\d+) quakes$/.exec(text);
    return m ? [{ day: Number(m[1]), n: Number(m[2]) }] : [];
  });
}

/**
 * A reveal read in time order: days never go back, and each reading counts the events up to its day and none
 * after it, the mainshock's first minute always among them.
 */
function expectTimeOrder(seen: { day: number; n: number }[]): void {
  for (let i = 1; i < seen.length; i++) expect(seen[i].day).toBeGreaterThanOrEqual(seen[i - 1].day);
  for (const { day, n } of seen) {
    expect(n).toBeGreaterThanOrEqual(shownBy(MAIN_TIME + (day - 1) * DAY));
    expect(n).toBeLessThanOrEqual(shownBy(MAIN_TIME + day * DAY));
  }
}

describe('aftershock replay', () => {
  it(
    'plays the sequence in time order with the bar counting, replays it, and goes back to the exact earlier picture',
    async () => {
      const sequence: { answer: Answer } = { answer: sequenceAnswer };
      const { page, asked } = await open(sequence);
      const liveStatus = await status(page);
      expect(await toolActive(page, 'toolRotate')).toBe(true);
      await selectMainshock(page);
      const before = await viewPrint(page);
      const shownBefore = await barTextsSoFar(page);
      await page.click('#infoBoxContent .aftershock-btn');

      // The bar counts the days and the events revealed up to them, in time order: the mainshock's first minute
      // in every reading, the last events only at the end.
      const seen = await watchReveal(page, shownBefore);
      expect(asked).toEqual([QUERY]);
      expect(await barText(page)).toBe(DONE);
      expect(seen.length).toBeGreaterThan(1);
      expectTimeOrder(seen);
      expect(seen[0].n).toBeLessThan(SEQUENCE.length);
      expect(await toolActive(page, 'toolPivot')).toBe(true);
      await viewSettled(page);
      expect(meanDiff(before, await viewPrint(page))).toBeGreaterThan(8);
      await shot(page, 'aftershock-done.png');

      // A language switch rewrites the bar in place; "Replay" starts the reveal over from the mainshock.
      await page.locator('.settings-header').click();
      await page.click('.lang-btn[data-lang="fr"]');
      expect(await barText(page)).toMatch(new RegExp(`^Répliques · 30 jours · ${SEQUENCE.length} `));
      await page.click('.lang-btn[data-lang="en"]');
      await page.locator('.settings-header').click();
      expect(await barText(page)).toBe(DONE);
      const shownBeforeReplay = await barTextsSoFar(page);
      await page.click('#aftershockReplay');
      const again = await watchReveal(page, shownBeforeReplay);
      expect(again.length).toBeGreaterThan(0);
      expectTimeOrder(again);

      await page.click('#aftershockExit');
      await eventually(() => barShown(page)).toBe(false);
      expect(await status(page)).toBe(liveStatus);
      expect(await toolActive(page, 'toolRotate')).toBe(true);
      await viewSettled(page);
      expect(meanDiff(before, await viewPrint(page))).toBeLessThan(4);
    },
    SLOW * 2,
  );

  it(
    'drops a sequence that arrives after leaving, and makes one replay of two presses while it loads',
    async () => {
      const sequence: { answer: Answer } = { answer: sequenceAnswer };
      const { page } = await open(sequence);
      const liveStatus = await status(page);

      // Left while it loads: the late answer draws nothing over the live picture.
      const late = heldAnswer(sequenceAnswer);
      sequence.answer = late.answer;
      await pressReplayButton(page);
      await eventually(() => barText(page)).toBe('Loading aftershocks…');
      await page.click('#aftershockExit');
      await eventually(() => barShown(page)).toBe(false);
      expect(await status(page)).toBe(liveStatus);
      late.release();
      // The answer is read, and would be drawn, in the same task that ends its load.
      await eventually(() => page.locator('#legendLoading').isHidden()).toBe(true);
      expect(await barShown(page)).toBe(false);
      expect(await status(page)).toBe(liveStatus);
      expect(await toolActive(page, 'toolRotate')).toBe(true);

      // Two presses while it loads: one replay, which goes back to the live status, not to its own loading text.
      const slow = heldAnswer(sequenceAnswer);
      sequence.answer = slow.answer;
      await pressReplayButton(page);
      await eventually(() => barText(page)).toBe('Loading aftershocks…');
      await page.click('#infoBoxContent .aftershock-btn');
      slow.release();
      await eventually(() => toolActive(page, 'toolPivot')).toBe(true);
      await page.click('#aftershockExit');
      await eventually(() => barShown(page)).toBe(false);
      expect(await status(page)).toBe(liveStatus);
    },
    SLOW * 2,
  );

  it(
    'shows a failed fetch in the bar until closed, tries again from it, and hands the globe to the historical view and to a timeline pick',
    async () => {
      const failed: Answer = (route) => route.fulfill({ status: 500, body: 'Internal Server Error' });
      const sequence: { answer: Answer } = { answer: failed };
      const { page, asked } = await open(sequence);
      const liveStatus = await status(page);
      await pressReplayButton(page);
      await eventually(() => barText(page)).toBe('Could not load aftershocks');
      expect(asked).toEqual([QUERY]);
      expect(await barShown(page)).toBe(true);
      await page.click('#aftershockReplay');
      expect(await barText(page)).toBe('Could not load aftershocks');
      await page.click('#aftershockExit');
      await eventually(() => barShown(page)).toBe(false);
      expect(await status(page)).toBe(liveStatus);

      // Failed, then pressed again: asked again and failed again in the bar, which comes back; then a sequence
      // without events besides the mainshock plays the mainshock alone.
      await page.click('#infoBoxContent .aftershock-btn');
      await eventually(() => asked.length).toBe(2);
      await eventually(() => barShown(page)).toBe(true);
      await eventually(() => barText(page)).toBe('Could not load aftershocks');
      sequence.answer = (route) => route.fulfill({ status: 200, contentType: 'application/json', body: '{"type":"FeatureCollection","features":[]}' });
      await page.click('#infoBoxContent .aftershock-btn');
      await eventually(() => barText(page)).toBe('Aftershocks · 30 days · 1 quakes (M2.5+, 178 km)');

      // The historical list takes the globe without a return flight; back on the recent list, the live status
      // is the one from before the replay.
      await page.click('#recentListSelectBtn');
      await page.click('#recentListSelectMenu .psel-opt[data-value="historical_quakes"]');
      await eventually(() => status(page)).toBe('USGS · 200 major historical earthquakes loaded');
      expect(await barShown(page)).toBe(false);
      expect(await toolActive(page, 'toolRotate')).toBe(true);
      await page.click('#recentListSelectBtn');
      await page.click('#recentListSelectMenu .psel-opt[data-value="quakes"]');
      await eventually(() => status(page)).toBe(liveStatus);

      // A timeline pick ends a running replay the same way and draws its week.
      sequence.answer = sequenceAnswer;
      await pressReplayButton(page);
      await eventually(async () => /^Aftershocks · day \d+\/30/.test((await barText(page)) ?? '')).toBe(true);
      await page.locator('.tl-month').nth(0).locator('.tl-week').nth(0).click();
      const year = await page.evaluate(() => new Date().getFullYear());
      await eventually(() => status(page)).toBe(`1-7 January ${year} · 0 records`);
      expect(await barShown(page)).toBe(false);
      expect(await toolActive(page, 'toolRotate')).toBe(true);
    },
    SLOW * 2,
  );
});
