// Time navigation as a person uses it: picking a week, a month and a year on the timeline strip, the day
// range slider, day-by-day playback and the language switch, against a routed USGS event query that
// answers every window from real recorded events and a hand-made EMSC answer.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';
import type { BrowserContext, Page, Route } from 'playwright-core';
import { fixture, goOffline, openSession, type Session } from './harness';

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

async function shot(page: Page, name: string): Promise<void> {
  const dir = process.env.ORVALIS_SHOT_DIR;
  if (dir) await page.screenshot({ path: join(dir, name) });
}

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
