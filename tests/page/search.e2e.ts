// The place search as a person uses it: Ctrl+K, typing, the arrow keys, Enter, Escape and a mouse press on a
// row, each ending with the camera over the place (the quake drawn there sits under the window's centre),
// on the globe and on the flat map; hostile and empty queries; and a missing gazetteer.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { BrowserContext, Page } from 'playwright-core';
import { DIST_DIR, goOffline, openSession, type Session, viewSettled } from './harness';

// A software renderer on a busy machine may take seconds per frame.
const POLL = { timeout: 60_000, interval: 250 };
const USGS_FEED = 'https://earthquake.usgs.gov/earthquakes/feed/v1.0/summary/all_week.geojson';

// Where the flights go, read from the gazetteer the page itself embeds.
const gazetteer = JSON.parse(readFileSync(join(DIST_DIR, 'data/places.json'), 'utf8')) as {
  countries: Array<[number, number, number[], Array<string | 0>]>;
  places: Array<[number, number, number, number, Array<string | 0>]>;
};
const istanbul = gazetteer.places.find((p) => p[4][0] === 'Istanbul')!;
const japan = gazetteer.countries.find((c) => c[3][0] === 'Japan')!;

function feedBody(): string {
  const time = Date.now() - 2 * 86400000;
  const quake = (id: string, lon: number, lat: number, place: string) => ({
    type: 'Feature',
    id,
    properties: { mag: 5.5, place, time, updated: time, url: `https://earthquake.usgs.gov/earthquakes/eventpage/${id}`, type: 'earthquake' },
    geometry: { type: 'Point', coordinates: [lon, lat, 0] },
  });
  return JSON.stringify({
    type: 'FeatureCollection',
    metadata: { generated: Date.now(), count: 2, title: 'test' },
    features: [quake('ist1', istanbul[0], istanbul[1], 'Quake under Istanbul'), quake('jp1', japan[0], japan[1], 'Quake under Japan')],
  });
}

async function openSearchPage(block: string[] = []): Promise<Session> {
  const session = await openSession({
    block: ['/vendor/land-50m.json', '/vendor/land-10m.json', ...block],
    routes: async (context: BrowserContext) => {
      await goOffline(context);
      await context.route(USGS_FEED, (route) => route.fulfill({ status: 200, contentType: 'application/json', body: feedBody() }));
    },
  });
  const page = session.page;
  page.setDefaultTimeout(120_000);
  await page.goto(`${session.server.origin}/index.html`, { waitUntil: 'commit' });
  await page.waitForFunction(() => /\b2\b/.test(document.getElementById('status')?.textContent ?? ''), null, { timeout: 300_000 });
  await page.waitForSelector('#bootTerminal', { state: 'detached', timeout: 60_000 });
  // Larger markers make the quake under the centre an easy hover target.
  await page.evaluate(() => {
    const size = document.getElementById('quakeSize') as HTMLInputElement;
    size.value = '5';
    size.dispatchEvent(new Event('input', { bubbles: true }));
  });
  return session;
}

const rows = (page: Page) =>
  page.$$eval('#searchResults > *', (els) =>
    els.map((el) => ({
      name: el.firstElementChild?.textContent ?? el.textContent,
      sub: el.querySelector('.sr-sub')?.textContent ?? '',
      selected: el.getAttribute('aria-selected') === 'true',
      empty: el.classList.contains('sr-empty'),
    })),
  );

const panelOpen = (page: Page) =>
  page.evaluate(() => {
    const b = document.getElementById('toolSearch')!;
    return [!document.getElementById('searchPanel')!.hidden, b.classList.contains('active'), b.getAttribute('aria-expanded')];
  });

/** The place named in the hover tooltip at the view's centre, once the flight has put something there. */
async function expectQuakeAtCentre(page: Page, place: string): Promise<void> {
  await viewSettled(page);
  // The drawing is shifted to centre the view in the band the panels leave free, so its centre is the view's.
  const { cx, cy } = await page.evaluate(() => {
    const r = document.querySelector('#canvas-wrap canvas')!.getBoundingClientRect();
    return { cx: r.left + r.width / 2, cy: r.top + r.height / 2 };
  });
  let nudge = 0;
  await expect
    .poll(
      async () => {
        // The pointer moves a pixel each time, so the hover pass looks again.
        nudge = 1 - nudge;
        await page.mouse.move(cx + nudge, cy);
        return page.evaluate(() => {
          const tip = document.getElementById('tooltip')!;
          return tip.hidden ? null : (tip.querySelector('.t-place')?.textContent ?? null);
        });
      },
      { timeout: 60_000, interval: 500 },
    )
    .toBe(place);
}

async function typeQuery(page: Page, text: string): Promise<void> {
  await page.keyboard.press('Control+k');
  await page.keyboard.type(text);
}

describe('place search', { timeout: 300_000 }, () => {
  let session: Session;
  let page: Page;

  beforeAll(async () => {
    session = await openSearchPage();
    page = session.page;
  }, 420_000);

  afterAll(async () => {
    await session?.close();
  });

  it('opens from the toolbox button and closes from it again', async () => {
    expect(await panelOpen(page)).toEqual([false, false, 'false']);
    await page.click('#toolSearch');
    expect(await panelOpen(page)).toEqual([true, true, 'true']);
    expect(await page.evaluate(() => document.activeElement?.id)).toBe('searchInput');
    await page.click('#toolSearch');
    expect(await panelOpen(page)).toEqual([false, false, 'false']);
  });

  it('Ctrl+K, "istanbul" and Enter fly the globe to Istanbul', async () => {
    await page.mouse.move(5, 400);
    await typeQuery(page, 'istanbul');
    await expect.poll(() => rows(page), POLL).toEqual([{ name: 'Istanbul', sub: 'Turkey', selected: true, empty: false }]);
    await page.keyboard.press('Enter');
    expect((await panelOpen(page))[0]).toBe(false);
    await expectQuakeAtCentre(page, 'Quake under Istanbul');
  });

  it('moves the selection with wrapping arrows, and Ctrl+K while open starts over', async () => {
    await typeQuery(page, 'san');
    await expect.poll(async () => (await rows(page)).length, POLL).toBe(12);
    const first = await rows(page);
    // The place called San outranks the far bigger places whose names only start with "san".
    expect(first[0]).toMatchObject({ name: 'San', sub: 'Mali' });
    expect(first.map((r) => r.name)).toEqual(expect.arrayContaining(['Santiago', 'San Francisco']));
    expect(first.map((r) => r.selected).indexOf(true)).toBe(0);
    await page.keyboard.press('ArrowDown');
    expect((await rows(page)).map((r) => r.selected).indexOf(true)).toBe(1);
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('ArrowUp');
    expect((await rows(page)).map((r) => r.selected).indexOf(true)).toBe(11);
    await page.keyboard.press('ArrowDown');
    expect((await rows(page)).map((r) => r.selected).indexOf(true)).toBe(0);

    await page.keyboard.press('Control+K');
    expect(await page.inputValue('#searchInput')).toBe('');
    expect(await rows(page)).toEqual([]);
    await page.keyboard.press('Escape');
    expect(await panelOpen(page)).toEqual([false, false, 'false']);
  });

  it('closes 150 ms after the input loses focus, and not when the focus comes back in time', async () => {
    await typeQuery(page, 'tok');
    // Timed on the page's own clock: its timers run in the order they are due, however busy the machine is.
    const closedWithFocusBack = await page.evaluate(
      () =>
        new Promise<boolean>((done) => {
          const input = document.getElementById('searchInput') as HTMLInputElement;
          const panel = document.getElementById('searchPanel')!;
          let closed = false;
          const watch = new MutationObserver(() => (closed ||= panel.hidden));
          watch.observe(panel, { attributes: true, attributeFilter: ['hidden'] });
          input.blur();
          setTimeout(() => input.focus(), 60);
          setTimeout(() => {
            watch.disconnect();
            done(closed);
          }, 400);
        }),
    );
    expect(closedWithFocusBack).toBe(false);
    const closedAfterMs = await page.evaluate(
      () =>
        new Promise<number>((done) => {
          const panel = document.getElementById('searchPanel')!;
          const blurredAt = performance.now();
          const watch = new MutationObserver(() => {
            if (!panel.hidden) return;
            watch.disconnect();
            done(performance.now() - blurredAt);
          });
          watch.observe(panel, { attributes: true, attributeFilter: ['hidden'] });
          (document.getElementById('searchInput') as HTMLInputElement).blur();
        }),
    );
    expect(closedAfterMs).toBeGreaterThanOrEqual(150);
    expect(await panelOpen(page)).toEqual([false, false, 'false']);
  });

  it.each([
    ['blank', '    ', []],
    ['only combining marks', '\u0301\u0308', ['No results']],
    ['markup', '<img src=x id=injected>', ['No results']],
    ['500 characters', 'x'.repeat(500), ['No results']],
  ])('shows %s input as text, never as markup', async (_label, text, shown) => {
    await page.keyboard.press('Control+k');
    await page.fill('#searchInput', text);
    await expect.poll(async () => (await rows(page)).map((r) => r.name), POLL).toEqual(shown);
    expect(await page.$('#injected')).toBeNull();
    await page.keyboard.press('Escape');
  });

  it('names places in the interface language: Istanbul stays English in French, its country is Turquie', async () => {
    await page.evaluate(() => (document.querySelector('.lang-btn[data-lang="fr"]') as HTMLElement).click());
    await typeQuery(page, 'İSTANBUL');
    await expect.poll(() => rows(page), POLL).toEqual([{ name: 'Istanbul', sub: 'Turquie', selected: true, empty: false }]);
    await page.keyboard.press('Escape');
    await page.evaluate(() => (document.querySelector('.lang-btn[data-lang="en"]') as HTMLElement).click());
  });

  it('a mouse press on a row flies there, on the flat map too', { timeout: 900_000 }, async () => {
    await page.click('#toolFlat');
    await viewSettled(page);
    await typeQuery(page, 'japan');
    await expect.poll(async () => (await rows(page))[0]?.name, POLL).toBe('Japan');
    const row = await page.locator('#searchResults > *').first().boundingBox();
    await page.mouse.move(row!.x + 20, row!.y + row!.height / 2);
    await page.mouse.down();
    await page.mouse.up();
    expect((await panelOpen(page))[0]).toBe(false);
    await expectQuakeAtCentre(page, 'Quake under Japan');

    await typeQuery(page, 'istanbul');
    await expect.poll(async () => (await rows(page))[0]?.name, POLL).toBe('Istanbul');
    await page.keyboard.press('Enter');
    await expectQuakeAtCentre(page, 'Quake under Istanbul');
  });
});

describe('place search without its gazetteer', { timeout: 300_000 }, () => {
  let session: Session;

  beforeAll(async () => {
    session = await openSearchPage(['/data/places.json']);
  }, 420_000);

  afterAll(async () => {
    await session?.close();
  });

  it('says the search is unavailable, logs why, retries on reopening, and leaves the rest working', async () => {
    const page = session.page;
    const loads = () => session.consoleLines.filter((l) => l.startsWith('warning: Place index failed to load')).length;
    await typeQuery(page, 'istanbul');
    await expect.poll(async () => (await rows(page)).map((r) => [r.name, r.empty]), POLL).toEqual([['Place search is unavailable', true]]);
    expect(loads()).toBe(1);
    await page.keyboard.press('Escape');
    await page.keyboard.press('Control+k');
    await expect.poll(loads, POLL).toBe(2);
    await page.keyboard.press('Escape');
    // The globe still answers the toolbox.
    await page.click('#toolFlat');
    await expect.poll(() => page.evaluate(() => document.getElementById('toolFlat')!.classList.contains('active')), POLL).toBe(true);
    expect(session.consoleLines.filter((l) => l.startsWith('pageerror'))).toEqual([]);
  });
});
