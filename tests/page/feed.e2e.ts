// The live feed at start-up: the USGS preset merged with the EMSC window, the status line, the boot
// console's data steps and the loading indicator, and how failures of either service show.
import { readFileSync } from 'node:fs';
import { afterEach, describe, expect, it } from 'vitest';
import type { BrowserContext, Page, Route } from 'playwright-core';
import { fixture, goOffline, openSession, type Session } from './harness';

let session: Session | undefined;
afterEach(async () => {
  await session?.close();
  session = undefined;
});

// The software renderer is slow on a busy machine; the first frame may take many seconds.
const SLOW = 150_000;

const USGS_FEED = 'https://earthquake.usgs.gov/earthquakes/feed/v1.0/summary/all_week.geojson';
const EMSC_QUERY = /^https:\/\/www\.seismicportal\.eu\/fdsnws\/event\/1\/query\?/;

const USGS_BODY = fixture('usgs-feed_all_day_2019-01-30.geojson');
const JSONP_BODY = fixture('usgs-feed_2.5_week_2020-02-17.geojsonp');
// Four events: one duplicate of a USGS event (Chile, 6 s and ~7 km apart), one kept, one kept with no
// magnitude, one without a latitude.
const EMSC_BODY = readFileSync('tests/fixtures/emsc-query_2019-01-30_small.json', 'utf8');

// Drawn with the default magnitude window 0–10: the fixture's 233 events minus its 8 negative
// magnitudes, plus the two EMSC events USGS lacks.
const USGS_IN_WINDOW = 225;
const MERGED = 233 + 2;
const DRAWN = USGS_IN_WINDOW + 2;

const FETCH_FAILED = /^⚠️ Couldn['\u2019]t fetch the data$/;
const EMSC_WARNING = 'EMSC supplemental feed unavailable; continuing with USGS only.';

type Answer = (route: Route) => Promise<void>;
const json = (body: string, status = 200): Answer => (route) =>
  route.fulfill({ status, contentType: 'application/json', body });

// The boot console removes itself once the data steps have settled; keep every line it ever showed.
// Two time limits are stretched, because on a busy machine a software-rendered frame can hold the page's
// thread for seconds: the console's 20-second safety exit (the feed's steps must still reach it) and
// the EMSC 10-second abort (its answer is here at once; the abort itself is covered by unit tests).
const RECORD_BOOT_LINES = `
  const setTimeoutOriginal = window.setTimeout;
  window.setTimeout = function (fn, ms, ...rest) {
    return setTimeoutOriginal.call(window, fn, ms === 20000 || ms === 10000 ? 600000 : ms, ...rest);
  };
  window.__bootLineLog = [];
  new MutationObserver(() => {
    const lines = document.getElementById('bootLines');
    if (!lines) return;
    for (const el of lines.children) {
      const text = el.textContent || '';
      if (!window.__bootLineLog.includes(text)) window.__bootLineLog.push(text);
    }
  }).observe(document, { subtree: true, childList: true, characterData: true });
`;

async function open(usgs: Answer, emsc: Answer): Promise<Session> {
  let coastlinesHeld: Route | undefined;
  session = await openSession({
    routes: async (context: BrowserContext) => {
      await goOffline(context);
      await context.route(USGS_FEED, usgs);
      await context.route(EMSC_QUERY, emsc);
      // The console leaves once every step it knows has ended; holding the base coastline back keeps it
      // open until the feed's own steps have been logged, however slowly the first frames paint.
      await context.route('**/vendor/land-110m.json', (route) => {
        coastlinesHeld = route;
      });
    },
  });
  releaseCoastlines = () => coastlinesHeld?.continue() ?? Promise.resolve();
  session.page.setDefaultTimeout(120_000);
  await session.page.addInitScript(RECORD_BOOT_LINES);
  await session.page.goto(`${session.server.origin}/index.html`, { waitUntil: 'commit' });
  return session;
}

let releaseCoastlines: () => Promise<void> = () => Promise.resolve();

const statusText = (page: Page) => page.locator('#status').textContent();
const bootLog = (page: Page) => page.evaluate(() => (window as unknown as { __bootLineLog: string[] }).__bootLineLog);
const stepLine = (lines: string[], label: string) => lines.find((l) => l.includes('] ' + label + '  ···'));

/** The feed's own boot steps have ended; the status line was written just before them. */
async function settled(page: Page): Promise<void> {
  await expect.poll(async () => stepLine(await bootLog(page), 'emsc euro-med'), { timeout: 120_000 }).toBeDefined();
  await expect.poll(() => statusText(page)).not.toMatch(/Loading/);
}

/** Lets the held coastline load finish; with nothing left in flight the loading indicator goes. */
async function finishOtherLoads(page: Page): Promise<void> {
  await releaseCoastlines();
  await expect.poll(() => page.locator('#legendLoading').isVisible(), { timeout: 60_000 }).toBe(false);
}

describe('live feed', () => {
  it('merges both catalogues, reports the markers drawn, and shows the indicator only while loading', async () => {
    let release!: () => void;
    const gate = new Promise<void>((ok) => (release = ok));
    const emscUrls: string[] = [];
    const { page, consoleLines } = await open(
      async (route) => {
        await gate;
        await json(USGS_BODY)(route);
      },
      async (route) => {
        emscUrls.push(route.request().url());
        await json(EMSC_BODY)(route);
      },
    );
    await expect.poll(() => statusText(page), { timeout: 120_000 }).toBe('⏳ Loading…');
    await expect.poll(() => page.locator('#legendLoading').isVisible()).toBe(true);
    expect(await page.locator('#legendLoading').textContent()).toContain('Loading Earthquake Data…');
    release();
    await settled(page);

    expect(await statusText(page)).toBe(`USGS · ${DRAWN} records`);
    const lines = await bootLog(page);
    expect(stepLine(lines, 'usgs feed · all_week')).toMatch(new RegExp(`  ··· ok · ${DRAWN} events$`));
    expect(stepLine(lines, 'emsc euro-med')).toMatch(/  ··· ok · 3 events$/);
    // The held coastline request is still in flight, so the indicator stays until it settles too.
    expect(await page.locator('#legendLoading').isVisible()).toBe(true);
    await finishOtherLoads(page);
    expect(consoleLines).toContain(
      `info: loadFeed:all_week: fetched=${MERGED}, displayed=${DRAWN}, magRange=-0.5-5.6, magnitudeFilter=0.0-10.0`,
    );
    expect(emscUrls).toHaveLength(1);
    expect(emscUrls[0]).toMatch(/\?format=json&starttime=\d{4}-\d\d-\d\dT\d\d%3A\d\d%3A\d\d&endtime=\d{4}-\d\d-\d\d$/);
    expect(consoleLines.filter((l) => l.startsWith('pageerror'))).toEqual([]);
  }, SLOW);

  it.each([
    ['USGS answers 500', json('{"error":"x"}', 500), json(EMSC_BODY), FETCH_FAILED, 'fail', 'fail', 'HTTP 500'],
    ['USGS answers JSONP, not JSON', json(JSONP_BODY), json(EMSC_BODY), FETCH_FAILED, 'fail', 'fail', 'SyntaxError'],
    ['EMSC answers 503', json(USGS_BODY), json('busy', 503), `USGS · ${USGS_IN_WINDOW} records`, `ok · ${USGS_IN_WINDOW} events`, 'ok · 0 events', EMSC_WARNING],
  ] as const)('%s', async (_name, usgs, emsc, status, usgsStep, emscStep, consoleText) => {
    const { page, consoleLines } = await open(usgs, emsc);
    await settled(page);
    expect(await statusText(page)).toMatch(status);
    const lines = await bootLog(page);
    expect(stepLine(lines, 'usgs feed · all_week')).toMatch(new RegExp(`  ··· ${usgsStep}$`));
    expect(stepLine(lines, 'emsc euro-med')).toMatch(new RegExp(`  ··· ${emscStep}$`));
    expect(consoleLines.some((l) => /^(error|warning): /.test(l) && l.includes(consoleText))).toBe(true);
    await finishOtherLoads(page);
  }, SLOW);

  it('reads answers without a feature list as an empty period, not as a failure', async () => {
    const { page, consoleLines } = await open(json('{"type":"FeatureCollection","metadata":{"count":0}}'), json('{}'));
    await settled(page);
    expect(await statusText(page)).toBe('USGS · 0 records');
    const lines = await bootLog(page);
    expect(stepLine(lines, 'usgs feed · all_week')).toMatch(/  ··· ok · 0 events$/);
    // The services these tests leave unanswered (the live volcano list) are refused as if offline.
    const offline = /^error: Failed to load resource: net::ERR_INTERNET_DISCONNECTED$/;
    expect(consoleLines.filter((l) => /^(error|pageerror): /.test(l) && !offline.test(l))).toEqual([]);
    await finishOtherLoads(page);
  }, SLOW);

  it('keeps hostile place texts as text', async () => {
    const hostile = '<img src="x" onerror="window.__pwned=1">Bay';
    const body = JSON.parse(USGS_BODY) as { features: { properties: { place: string } }[] };
    for (const f of body.features) f.properties.place = hostile;
    const emsc = JSON.parse(EMSC_BODY) as { features: { properties: { flynn_region: string } }[] };
    for (const f of emsc.features) f.properties.flynn_region = hostile;
    const { page } = await open(json(JSON.stringify(body)), json(JSON.stringify(emsc)));
    await settled(page);
    expect(await statusText(page)).toBe(`USGS · ${DRAWN} records`);
    expect(await page.evaluate(() => (window as unknown as { __pwned?: number }).__pwned)).toBeUndefined();
    expect(await page.locator('img[src="x"]').count()).toBe(0);
    await expect.poll(() => page.locator('#recentList').textContent()).toContain(hostile);
  }, SLOW);

  it('loads the chosen time range, and a failed one leaves an empty globe', async () => {
    const { page, context } = await open(json(USGS_BODY), json(EMSC_BODY));
    await settled(page);
    await finishOtherLoads(page);
    await context.route(USGS_FEED.replace('all_week', '4.5_week'), json(fixture('usgs-feed_4.5_week_2018-06-12.geojson')));
    await context.route(USGS_FEED.replace('all_week', 'all_month'), json('', 500));
    const choose = (key: string) =>
      page.evaluate((k) => {
        const select = document.getElementById('feedSelect') as HTMLSelectElement;
        select.value = k;
        select.dispatchEvent(new Event('change'));
      }, key);

    await choose('4.5_week');
    // None of the three usable EMSC events of 2019 matches a USGS event of 2018.
    await expect.poll(() => statusText(page), { timeout: 120_000 }).toBe('USGS · 74 records');
    await choose('all_month');
    await expect.poll(() => statusText(page), { timeout: 120_000 }).toMatch(FETCH_FAILED);
    expect(await page.locator('#recentList li').count()).toBe(0);
    expect(await page.locator('#legendLoading').isVisible()).toBe(false);
  }, SLOW);
});
