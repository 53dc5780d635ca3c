// Time navigation as a person uses it: picking a week, a month and a year on the timeline strip, the day
// range slider, day-by-day playback and the language switch, against a routed USGS event query that
// answers every window from real recorded events and a hand-made EMSC answer.
import { readFileSync } from 'node:fs';
import { afterEach, describe, expect, it } from 'vitest';
import type { BrowserContext, Page, Route } from 'playwright-core';
import { fixture, goOffline, openSession, type Session, shot } from './harness';

let session: Session | undefined;
afterEach(async (context) => {
  // Where it stopped, for a person to look at.
  if (session && context.task.result?.state === 'fail') await shot(session.page, `timeline-failed-${context.task.name.slice(0, 24)}.png`).catch(() => undefined);
  await session?.close();
  session = undefined;
});

const SLOW = 300_000;
const FDSN_QUERY = /^https:\/\/earthquake\.usgs\.gov\/fdsnws\/event\/1\/query\?/;
const EMSC_QUERY = /^https:\/\/www\.seismicportal\.eu\/fdsnws\/event\/1\/query\?/;
const LIVE_FEED = 'https://earthquake.usgs.gov/earthquakes/feed/v1.0/summary/all_week.geojson';
// The wall clock of the page: every test sees the same "today".
const NOW = new Date('2024-06-20T15:00:00Z');

interface Feature {
  id: string;
  properties: { mag: number | null; time: number };
}

/** Every recorded event of the two real event-query answers, newest first as the service orders them. */
const CATALOGUE: Feature[] = (() => {
  const byId = new Map<string, Feature>();
  for (const name of ['usgs-fdsn-query_2020-06-03_2020-06-10_m2.5.geojson', 'usgs-fdsn-query_2020-01-01_2025-01-01_japan_m4.5.geojson']) {
    for (const f of (JSON.parse(fixture(name)) as { features: Feature[] }).features) byId.set(f.id, f);
  }
  return [...byId.values()].sort((a, b) => b.properties.time - a.properties.time);
})();

const EMSC_BODY = readFileSync('tests/fixtures/emsc-query_2019-01-30_small.json', 'utf8');

function inWindow(f: Feature, start: string, end: string): boolean {
  return f.properties.time >= Date.parse(start) && f.properties.time < Date.parse(end);
}

/** What the status line counts for a window: events in it within the default magnitude window 0–10. */
function drawnIn(start: string, end: string): number {
  return CATALOGUE.filter((f) => inWindow(f, start, end) && (f.properties.mag ?? 0) >= 0 && (f.properties.mag ?? 0) <= 10).length;
}

const fdsnUrl = (start: string, end: string) =>
  `https://earthquake.usgs.gov/fdsnws/event/1/query?format=geojson&starttime=${start}&endtime=${end}&minmagnitude=0&orderby=time`;

type Override = (url: URL, route: Route) => Promise<boolean> | boolean;

interface Timeline {
  page: Page;
  /** USGS event-query addresses asked for, in order. */
  asked: string[];
  /** Answers by the window's start date, tried before the catalogue. */
  override: { fn: Override | null };
}

async function open(): Promise<Timeline> {
  const asked: string[] = [];
  const override: { fn: Override | null } = { fn: null };
  session = await openSession({
    routes: async (context: BrowserContext) => {
      await goOffline(context);
      await context.route(LIVE_FEED, (route) =>
        route.fulfill({ status: 200, contentType: 'application/json', body: fixture('usgs-feed_all_day_2019-01-30.geojson') }),
      );
      // The hand-made EMSC answer holds events of 30 January 2019; other windows have none.
      await context.route(EMSC_QUERY, (route) => {
        const url = new URL(route.request().url());
        const covers = (url.searchParams.get('starttime') ?? '') <= '2019-01-30' && (url.searchParams.get('endtime') ?? '') > '2019-01-30';
        return route.fulfill({ status: 200, contentType: 'application/json', body: covers ? EMSC_BODY : '{"features":[]}' });
      });
      await context.route(FDSN_QUERY, async (route) => {
        const url = new URL(route.request().url());
        asked.push(url.toString());
        if (override.fn && (await override.fn(url, route))) return;
        const start = url.searchParams.get('starttime') ?? '';
        const end = url.searchParams.get('endtime') ?? '';
        const features = CATALOGUE.filter((f) => inWindow(f, start, end));
        await route.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify({ type: 'FeatureCollection', features }) });
      });
    },
  });
  const { page } = session;
  page.setDefaultTimeout(120_000);
  await page.clock.setFixedTime(NOW);
  await page.goto(`${session.server.origin}/index.html`, { waitUntil: 'commit' });
  await expect.poll(() => page.locator('#status').textContent(), { timeout: SLOW }).toMatch(/^USGS · \d+ records$/);
  return { page, asked, override };
}

/** Waits for what a slow software-rendered page shows eventually. */
const eventually = <T>(read: () => Promise<T> | T, message?: string) => expect.poll(read, { timeout: 120_000, interval: 250, message });

const status = (page: Page) => page.locator('#status').textContent();
const period = (page: Page) => page.locator('#tlPeriod').textContent();

async function chooseYear(page: Page, year: number): Promise<void> {
  await page.click('#yearSelectBtn');
  await page.click(`#yearSelectMenu .psel-opt[data-value="${year}"]`);
  await eventually(() => page.locator('.tl-month-label').first().getAttribute('title')).toContain(String(year));
}

/** Week box `index` of month `month` (zero-based). */
const weekBox = (page: Page, month: number, index: number) => page.locator('.tl-month').nth(month).locator('.tl-week').nth(index);

const marks = (page: Page) =>
  page.evaluate(() => ({
    weeks: [...document.querySelectorAll('.tl-week')].map((b) => (b.classList.contains('active') ? 'A' : '-') + (b.classList.contains('loading') ? 'L' : '')),
    months: [...document.querySelectorAll('.tl-month-label')].map((m) => m.classList.contains('active')),
    year: document.getElementById('yearLabelBtn')?.classList.contains('active') ?? false,
  }));

/** Chooses a list in the list panel's drop-down ("historical_quakes", "quakes", …). */
async function chooseList(page: Page, value: string): Promise<void> {
  await page.click('#recentListSelectBtn');
  await page.click(`#recentListSelectMenu .psel-opt[data-value="${value}"]`);
}

/** The list panel as a person sees it: the picker's label and which list is shown. */
const listPanel = (page: Page) =>
  page.evaluate(() => ({
    picker: document.getElementById('recentListSelectLabel')?.textContent,
    shown: ['recentList', 'historicalQuakeList', 'volcanoList', 'historicalEruptionList'].filter((id) => !document.getElementById(id)?.hidden),
  }));
const RECENT_LIST = { picker: 'Recent Earthquakes', shown: ['recentList'] };

async function openSettings(page: Page): Promise<void> {
  if ((await page.locator('#settingsPanel').getAttribute('class'))?.includes('collapsed')) await page.click('.settings-header');
}

/** A local calendar date of the page, `days` from its today, as the range query writes it. */
const pageDate = (page: Page, days: number) =>
  page.evaluate((d) => {
    const now = new Date();
    const day = new Date(now.getFullYear(), now.getMonth(), now.getDate() + d);
    return `${day.getFullYear()}-${String(day.getMonth() + 1).padStart(2, '0')}-${String(day.getDate()).padStart(2, '0')}`;
  }, days);

describe('timeline picks', () => {
  it(
    'picks a week, a month and a year: the queries, the status line and the marks',
    async () => {
      const { page, asked } = await open();
      // Start-up mirrors the default 7-day feed: the two boxes of June 2024 that the last week touches.
      expect(await period(page)).toBe('Last 7 days');
      expect((await marks(page)).weeks.slice(25, 30)).toEqual(['-', 'A', 'A', '-', '-']);
      expect(await page.locator('#yearNext').isDisabled()).toBe(true);

      await chooseYear(page, 2020);
      expect((await page.locator('.tl-month').nth(1).locator('.tl-week').count())).toBe(5);
      await weekBox(page, 5, 0).click();
      await eventually(() => status(page)).toBe(`1-7 June 2020 · ${drawnIn('2020-06-01', '2020-06-08')} records`);
      expect(asked).toEqual([fdsnUrl('2020-06-01', '2020-06-08')]);
      expect(await period(page)).toBe('1-7 June 2020');
      expect((await marks(page)).weeks.filter((w) => w !== '-')).toEqual(['A']);
      expect(await page.locator('#legendLoading').isHidden()).toBe(true);

      asked.length = 0;
      await page.locator('.tl-month-label').nth(5).click();
      await eventually(() => status(page)).toBe(`June 2020 · ${drawnIn('2020-06-01', '2020-07-01')} records`);
      expect(asked.sort()).toEqual([fdsnUrl('2020-06-01', '2020-06-26'), fdsnUrl('2020-06-26', '2020-07-01')]);
      const monthMarks = await marks(page);
      expect(monthMarks.months.filter(Boolean)).toHaveLength(1);
      expect(monthMarks.weeks.filter((w) => w === 'A')).toHaveLength(5);

      await chooseYear(page, 2021);
      asked.length = 0;
      await page.click('#yearLabelBtn');
      await eventually(() => status(page)).toBe(`2021 (whole year, M0.0-10.0) · ${drawnIn('2021-01-01', '2022-01-01')} records`);
      expect(asked).toHaveLength(15);
      expect(asked).toContain(fdsnUrl('2021-01-01', '2021-01-26'));
      expect(asked).toContain(fdsnUrl('2021-12-17', '2022-01-01'));
      const yearMarks = await marks(page);
      expect(yearMarks.year).toBe(true);
      expect(yearMarks.months.every(Boolean)).toBe(true);
      expect(yearMarks.weeks.every((w) => w === 'A')).toBe(true);
      await shot(page, 'timeline-year.png');
    },
    SLOW * 2,
  );
});

describe('timeline failures and hand-overs', () => {
  it(
    'leaves the historical view, keeps the picture on a failed chunk, draws only the last of two picks, and shows an empty window',
    async () => {
      const { page, override } = await open();
      await chooseYear(page, 2020);
      await weekBox(page, 5, 0).click();
      const weekStatus = `1-7 June 2020 · ${drawnIn('2020-06-01', '2020-06-08')} records`;
      await eventually(() => status(page)).toBe(weekStatus);
      const weekLargest = await page.locator('#statMax').textContent();

      // A pick made while the historical quakes are shown puts the list panel back on the recent list.
      await chooseList(page, 'historical_quakes');
      await eventually(() => status(page)).toBe('USGS · 200 major historical earthquakes loaded');
      await weekBox(page, 5, 0).click();
      await eventually(() => status(page)).toBe(weekStatus);
      expect(await listPanel(page)).toEqual(RECENT_LIST);

      // One of the month's two chunks fails: nothing of the month is drawn, the week stays on screen.
      for (const [name, answer] of [
        ['500', (route: Route) => route.fulfill({ status: 500, body: 'Internal Server Error' })],
        ['not JSON', (route: Route) => route.fulfill({ status: 200, contentType: 'application/json', body: 'eqfeed_callback({});' })],
      ] as const) {
        override.fn = (url, route) => (url.searchParams.get('starttime') === '2020-06-26' ? answer(route).then(() => true) : false);
        await page.locator('.tl-month-label').nth(5).click();
        await eventually(() => status(page), name).toBe("⚠️ Couldn't fetch data for this period");
        expect((await marks(page)).weeks.some((w) => w.includes('L')), name).toBe(false);
        expect(await page.locator('#statMax').textContent(), name).toBe(weekLargest);
        await eventually(() => page.locator('#legendLoading').isHidden(), name).toBe(true);
      }

      // Two picks in flight: the first one's answer arrives last and is dropped.
      let release: () => void = () => undefined;
      const held = new Promise<void>((ok) => (release = ok));
      override.fn = async (url) => {
        if (url.searchParams.get('starttime') === '2020-06-08') await held;
        return false;
      };
      await weekBox(page, 5, 1).click();
      await weekBox(page, 5, 2).click();
      const lastStatus = `15-21 June 2020 · ${drawnIn('2020-06-15', '2020-06-22')} records`;
      await eventually(() => status(page)).toBe(lastStatus);
      release();
      await eventually(() => page.locator('#legendLoading').isHidden()).toBe(true);
      expect(await status(page)).toBe(lastStatus);
      expect(await period(page)).toBe('15-21 June 2020');

      // A pick still loading when the historical list is chosen settles underneath it, and is what comes back.
      let releaseWeek: () => void = () => undefined;
      const heldWeek = new Promise<void>((ok) => (releaseWeek = ok));
      override.fn = async (url) => {
        if (url.searchParams.get('starttime') === '2020-06-22') await heldWeek;
        return false;
      };
      await weekBox(page, 5, 3).click();
      await chooseList(page, 'historical_quakes');
      await eventually(() => status(page)).toBe('USGS · 200 major historical earthquakes loaded');
      expect(await period(page)).toBe('–');
      releaseWeek();
      await eventually(() => page.locator('#legendLoading').isHidden()).toBe(true);
      expect(await status(page)).toBe('USGS · 200 major historical earthquakes loaded');
      await chooseList(page, 'quakes');
      await eventually(() => status(page)).toBe(`22-28 June 2020 · ${drawnIn('2020-06-22', '2020-06-29')} records`);
      expect(await period(page)).toBe('22-28 June 2020');
      expect((await marks(page)).weeks.filter((w) => w !== '-')).toEqual(['A']);
      override.fn = null;

      // An answer without events is an empty window, not a failure; ◀ from its first day stops at 1970.
      await chooseYear(page, 1970);
      expect(await page.locator('#yearPrev').isDisabled()).toBe(true);
      await weekBox(page, 0, 0).click();
      await eventually(() => status(page)).toBe('1-7 January 1970 · 0 records');
      await page.click('#playReverse');
      await eventually(() => status(page)).toBe('1 January 1970 · 0 records (that day)');
      await eventually(() => page.locator('#playPause').isDisabled()).toBe(true);
      expect(await period(page)).toBe('1 January 1970');
    },
    SLOW * 2,
  );
});

describe('trailing days and playback', () => {
  it(
    'draws the trailing days on a slider release, plays days both ways at 4x from the cache, and retranslates the strip',
    async () => {
      const { page, asked } = await open();
      // The trail taken over from the historical view, as a week pick would.
      await chooseList(page, 'historical_quakes');
      await eventually(() => status(page)).toBe('USGS · 200 major historical earthquakes loaded');
      await openSettings(page);
      // A click on the track is a press and a release: one committed value.
      const box = await page.locator('#trailLength').boundingBox();
      if (!box) throw new Error('the day range slider is not on screen');
      await page.mouse.click(box.x + box.width * 0.25, box.y + box.height / 2);
      const days = Number(await page.locator('#trailLength').inputValue());
      expect(days).toBeGreaterThan(25);
      const [first, end] = [await pageDate(page, 1 - days), await pageDate(page, 1)];
      await eventually(() => status(page)).toBe(`Last ${days} days · ${drawnIn(first, end)} records`);
      expect(await period(page)).toBe(`Last ${days} days`);
      expect(await listPanel(page)).toEqual(RECENT_LIST);
      const windows = asked.map((u) => [new URL(u).searchParams.get('starttime'), new URL(u).searchParams.get('endtime')]).sort();
      expect(windows[0][0]).toBe(first);
      expect(windows[windows.length - 1][1]).toBe(end);
      expect(windows).toHaveLength(Math.ceil(days / 25));

      // ▶ after the trailing view resumes from today, shows it and stops there.
      await page.click('#playForward');
      await eventually(() => page.locator('#playPause').isDisabled()).toBe(true);
      expect(await period(page)).toBe('20 June 2024');

      // Day by day from a picked week's first day at 4x, each day shown fetching the two after it.
      await chooseYear(page, 2020);
      await weekBox(page, 5, 0).click();
      await eventually(() => status(page)).toMatch(/^1-7 June 2020 · \d+ records$/);
      asked.length = 0;
      await page.click('.speed-btn[data-speed="4x"]');
      await page.click('#playForward');
      expect(await page.locator('#playForward').getAttribute('class')).toContain('active');
      await eventually(() => asked.length).toBeGreaterThanOrEqual(5);
      await page.click('#playPause');
      await eventually(() => page.locator('#playPause').isDisabled()).toBe(true);
      expect(asked.slice(0, 3)).toEqual([fdsnUrl('2020-06-01', '2020-06-02'), fdsnUrl('2020-06-02', '2020-06-03'), fdsnUrl('2020-06-03', '2020-06-04')]);
      const iso = (d: number) => `2020-06-${String(d).padStart(2, '0')}`;
      await eventually(() => status(page)).toMatch(/^\d+ June 2020 · \d+ records \(that day\)$/);
      const day = Number(/^(\d+) June 2020$/.exec((await period(page)) ?? '')?.[1]);
      expect(await status(page)).toBe(`${day} June 2020 · ${drawnIn(iso(day), iso(day + 1))} records (that day)`);
      expect((await marks(page)).weeks.filter((w) => w !== '-')).toHaveLength(1);

      // Backward over the days already shown comes from memory: no request for them; May is fetched ahead.
      const before = asked.length;
      await page.click('#playReverse');
      await eventually(() => asked.slice(before).some((u) => u.includes('starttime=2020-05-30&'))).toBe(true);
      await page.click('#playPause');
      const again = asked.slice(before).map((u) => new URL(u).searchParams.get('starttime'));
      expect(again.filter((d) => d !== null && d >= iso(1) && d <= iso(day))).toEqual([]);
      await eventually(() => status(page)).toMatch(/^\d+ (May|June) 2020 · \d+ records \(that day\)$/);

      // A language switch rewrites the strip, the selected period and the status line in place.
      const shownDay = ((await period(page)) ?? '').replace('May', 'mai').replace('June', 'juin');
      const marksBefore = await marks(page);
      await page.click('.lang-btn[data-lang="fr"]');
      expect(await page.locator('.tl-month-label').nth(5).textContent()).toBe('juin');
      expect(await period(page)).toBe(shownDay);
      expect(await status(page)).toMatch(new RegExp(`^${shownDay} · \\d+ enregistrements \\(ce jour-là\\)$`));
      expect(await marks(page)).toEqual(marksBefore);
      await shot(page, 'timeline-playback-fr.png');
    },
    SLOW * 2,
  );
});
