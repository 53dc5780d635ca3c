// The quake display as a person sees it: the readouts and the strongest-first list of the drawn set, and the
// place labels of the last day's quakes, biggest first, never overlapping, never on the far side.
import { afterEach, describe, expect, it } from 'vitest';
import type { BrowserContext, Page } from 'playwright-core';
import { fixture, goOffline, openSession, type Session, shot } from './harness';

let session: Session | undefined;
afterEach(async () => {
  await session?.close();
  session = undefined;
});

const USGS_FEED = 'https://earthquake.usgs.gov/earthquakes/feed/v1.0/summary/all_week.geojson';

interface Feed {
  features: { properties: { mag: number | null; time: number } }[];
}

/** The recorded day, with the quakes of `freshFrom` and above moved into the last hour. */
function feedBody(freshFrom: number | null): string {
  const body = JSON.parse(fixture('usgs-feed_all_day_2019-01-30.geojson')) as Feed;
  if (freshFrom !== null) {
    const now = Date.now();
    body.features.forEach((f, i) => {
      if ((f.properties.mag ?? 0) >= freshFrom) f.properties.time = now - 60_000 - i * 1000;
    });
  }
  return JSON.stringify(body);
}

async function open(body: string, width = 1440): Promise<Page> {
  session = await openSession({
    width,
    routes: async (context: BrowserContext) => {
      await goOffline(context);
      await context.route(USGS_FEED, (route) => route.fulfill({ status: 200, contentType: 'application/json', body }));
    },
  });
  const { page } = session;
  // A busy machine renders the software-GL page slowly: wait for what is seen, not for the load event.
  await page.goto(`${session.server.origin}/index.html`, { waitUntil: 'commit' });
  await expect.poll(() => page.locator('#statMax').textContent(), { timeout: 300_000 }).toMatch(/^M/);
  await page.waitForSelector('#bootTerminal', { state: 'detached', timeout: 60_000 });
  return page;
}

const visibleLabels = (page: Page) =>
  page.evaluate(() =>
    [...document.querySelectorAll<HTMLElement>('#quakeLabels .quake-label')]
      .filter((el) => el.style.display !== 'none')
      .map((el) => {
        const r = el.getBoundingClientRect();
        return { text: el.textContent ?? '', left: r.left, top: r.top, right: r.right, bottom: r.bottom };
      }),
  );

describe('quake display', { timeout: 480_000 }, () => {
  it('describes the drawn set and lists its M3.0+ quakes strongest first', async () => {
    const page = await open(feedBody(null));
    const texts = await page.evaluate(() =>
      ['statMax', 'statDepth', 'magLegendMin', 'magLegendMax'].map((id) => document.getElementById(id)?.textContent),
    );
    expect(texts).toEqual(['M5.6 · 63km SSW of Taltal, Chile', '33.7 km', 'M0.0', 'M5.6']);
    expect(await page.locator('#statMax .stat-place').textContent()).toBe('63km SSW of Taltal, Chile');

    const rows = page.locator('#recentList li > button.recent-item');
    expect(await rows.count()).toBe(36);
    const firstRows = await page.evaluate(() =>
      [...document.querySelectorAll<HTMLElement>('#recentList .recent-item')].slice(0, 3).map((b) => ({
        mag: b.querySelector('.recent-mag')?.textContent,
        colour: (b.querySelector('.recent-mag') as HTMLElement).style.color,
        place: b.querySelector('.recent-place')?.textContent,
        title: b.title,
      })),
    );
    expect(firstRows).toEqual([
      {
        mag: 'M5.6',
        colour: 'rgb(255, 178, 82)',
        place: '63km SSW of Taltal, Chile',
        title: '63km SSW of Taltal, Chile · M5.6 · 39 km — Turn the globe to this quake',
      },
      {
        mag: 'M5.5',
        colour: 'rgb(255, 126, 65)',
        place: '27km SSW of Orcopampa, Peru',
        title: '27km SSW of Orcopampa, Peru · M5.5 · 109 km — Turn the globe to this quake',
      },
      {
        mag: 'M5.4',
        colour: 'rgb(255, 212, 97)',
        place: 'Central East Pacific Rise',
        title: 'Central East Pacific Rise · M5.4 · 10 km — Turn the globe to this quake',
      },
    ]);
    expect(await page.locator('#recentPanel').isHidden()).toBe(false);
    // A week that is months old has no fresh quakes, hence no labels.
    expect(await visibleLabels(page)).toEqual([]);
    await shot(page, 'quakes-past.png');

    // A row turns the globe to its quake and opens the callout for it, built from the row's own feature.
    await page.locator('#recentList .recent-item').nth(1).click();
    await expect.poll(() => page.locator('#infoBox').isVisible()).toBe(true);
    expect(await page.locator('#infoBoxContent').textContent()).toContain('Orcopampa');
  });

  it('lets the readouts and the list follow the magnitude window', async () => {
    const page = await open(feedBody(null));
    const readouts = async (min: number) => {
      await page.evaluate((v) => {
        const slider = document.getElementById('magFilterMin') as HTMLInputElement;
        slider.value = String(v);
        slider.dispatchEvent(new Event('input', { bubbles: true }));
      }, min);
      return page.evaluate(() => ({
        texts: ['statMax', 'statDepth', 'magLegendMin', 'magLegendMax'].map((id) => document.getElementById(id)?.textContent),
        rows: document.querySelectorAll('#recentList li').length,
        panelHidden: (document.getElementById('recentPanel') as HTMLElement).hidden,
      }));
    };
    const cases: [number, { texts: string[]; rows: number; panelHidden: boolean }][] = [
      [5, { texts: ['M5.6 · 63km SSW of Taltal, Chile', '61.3 km', 'M5.3', 'M5.6'], rows: 6, panelHidden: false }],
      [5.7, { texts: ['–', '–', 'M–', 'M–'], rows: 0, panelHidden: true }],
      [0, { texts: ['M5.6 · 63km SSW of Taltal, Chile', '33.7 km', 'M0.0', 'M5.6'], rows: 36, panelHidden: false }],
    ];
    for (const [min, expected] of cases) expect(await readouts(min), `minimum ${min}`).toEqual(expected);
  });

  it.each([
    [1440, 22],
    [700, 8],
  ])('labels the fresh quakes of the near side without overlap on a %s px window', async (width, limit) => {
    const page = await open(feedBody(2.5), width);
    await expect.poll(async () => (await visibleLabels(page)).length).toBeGreaterThan(2);
    const labels = await visibleLabels(page);
    expect(labels.length).toBeLessThanOrEqual(limit);
    const texts = labels.map((l) => l.text);
    // The largest quake is on the side facing the camera (South America); Taiwan lies on the far side.
    expect(texts[0]).toBe('M5.6 Taltal, Chile');
    expect(texts.some((t) => t.includes('Taiwan'))).toBe(false);
    for (const t of texts) expect(t).toMatch(/^M\d\.\d .{1,28}$/);
    // Every box keeps its 4 px margin (rounding to whole pixels may eat one).
    for (let i = 0; i < labels.length; i++) {
      for (let j = i + 1; j < labels.length; j++) {
        const a = labels[i];
        const b = labels[j];
        const apart = a.right + 7 <= b.left || b.right + 7 <= a.left || a.bottom + 7 <= b.top || b.bottom + 7 <= a.top;
        expect(apart, `${a.text} / ${b.text}`).toBe(true);
      }
    }
    await shot(page, `quakes-fresh-${width}.png`);
  });
});
