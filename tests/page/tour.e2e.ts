// The onboarding tour on a first run: it starts by itself, rings every step's element in wide and narrow
// windows with the card beside it, follows the keyboard, a resize and a language switch, stores its seen flag
// when skipped, starts again from the help panel, and survives a store that refuses.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';
import type { BrowserContext, Page } from 'playwright-core';
import { FIXTURES_DIR, goOffline, openSession, type Session } from './harness';
import { en } from '../../viewer/runtime/locales/en';
import { fr } from '../../viewer/runtime/locales/fr';
import { TOUR_AUTO_START_MS } from '../../viewer/camera/tourSteps';

const SEEN_KEY = 'orvalis_onboarding_seen_v1';
const USGS_FEED = 'https://earthquake.usgs.gov/earthquakes/feed/v1.0/summary/all_week.geojson';

// The element each step rings: wide windows, then narrow ones (null: shown as a centred card).
const WIDE_TARGETS = [null, 'footer-hint', 'legend', 'recentPanel', 'toolboxPanel', 'statsCard', 'timeline', 'settingsPanel', 'aboutPanel', 'helpPanel'];
// The footer hint does not exist on narrow windows, so that step is a centred card there.
const NARROW_TARGETS = [null, null, 'legendToggle', 'recentPanelToggle', 'toolboxPanel', 'playInfo', 'timeline', 'settingsToggle', 'aboutToggle', 'helpToggle'];

let session: Session | undefined;
afterEach(async () => {
  await session?.close();
  session = undefined;
});

async function firstRun(width: number, height: number, extra?: (context: BrowserContext) => Promise<void>): Promise<Page> {
  const feed = readFileSync(join(FIXTURES_DIR, 'usgs-feed_4.5_week_2018-06-12.geojson'), 'utf8');
  session = await openSession({
    width,
    height,
    firstRun: true,
    block: ['/vendor/land-50m.json', '/vendor/land-10m.json'],
    routes: async (context) => {
      await goOffline(context);
      await context.route(USGS_FEED, (route) => route.fulfill({ status: 200, contentType: 'application/json', body: feed }));
      await extra?.(context);
    },
  });
  const page = session.page;
  page.setDefaultTimeout(120_000);
  await page.goto(`${session.server.origin}/index.html`, { waitUntil: 'commit' });
  return page;
}

interface StepView {
  count: string;
  title: string;
  next: string;
  back: boolean;
  ring: { left: number; top: number; width: number; height: number };
  card: { left: number; top: number; right: number; bottom: number };
  caret: boolean;
  target: { left: number; top: number; width: number; height: number } | null;
}

function readStep(page: Page, targetId: string | null): Promise<StepView> {
  return page.evaluate((id) => {
    const box = (el: Element) => {
      const r = el.getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height, right: r.right, bottom: r.bottom };
    };
    const ring = document.getElementById('tourSpotlight')!;
    const s = ring.style;
    return {
      count: document.getElementById('tourStepCount')!.textContent ?? '',
      title: document.getElementById('tourTitle')!.textContent ?? '',
      next: document.getElementById('tourNextBtn')!.textContent ?? '',
      back: (document.getElementById('tourBackBtn') as HTMLButtonElement).disabled,
      // The ring's set box, not its animated one.
      ring: { left: parseFloat(s.left), top: parseFloat(s.top), width: parseFloat(s.width), height: parseFloat(s.height) },
      // The card's set place, not its gliding one.
      card: (() => {
        const c = document.getElementById('tourTooltip')!;
        const left = parseFloat(c.style.left);
        const top = parseFloat(c.style.top);
        return { left, top, right: left + c.offsetWidth, bottom: top + c.offsetHeight };
      })(),
      caret: !document.getElementById('tourCaret')!.hidden,
      target: id ? box(document.getElementById(id)!) : null,
    };
  }, targetId);
}

/** Equal to within a pixel: the page measures its boxes in fractions of one. */
function expectNear(actual: Record<string, number>, expected: Record<string, number>, label: string): void {
  for (const key of Object.keys(expected)) expect(Math.abs(actual[key] - expected[key]), `${label} ${key}`).toBeLessThan(1);
}

const tourShown = (page: Page) => page.evaluate(() => !document.getElementById('tourTooltip')!.hidden);

const ringOff = (v: Awaited<ReturnType<typeof readStep>>): number =>
  v.target ? Math.max(Math.abs(v.ring.left - (v.target.left - 8)), Math.abs(v.ring.top - (v.target.top - 8))) : 0;

/** A step once its ring has caught up with its element: the layout may still be settling, and the ring follows within a frame. */
async function settledStep(page: Page, targetId: string | null): Promise<Awaited<ReturnType<typeof readStep>>> {
  let v = await readStep(page, targetId);
  await expect.poll(async () => ringOff((v = await readStep(page, targetId))), { timeout: 60_000, interval: 100 }).toBeLessThan(1);
  return v;
}

/** Walks the ten steps with the Right Arrow, checking the ring, the card and the caret of each. */
async function walkSteps(page: Page, targets: Array<string | null>, width: number, height: number): Promise<void> {
  for (let i = 0; i < 10; i++) {
    const v = await settledStep(page, targets[i]);
    expect([v.count, v.title, v.back]).toEqual([`${i + 1}/10`, en.tour[i].title, i === 0]);
    expect(v.next).toBe(i === 9 ? 'Finish' : 'Next');
    if (!v.target) {
      expect(v.ring).toEqual({ left: width / 2, top: height / 2, width: 0, height: 0 });
      expect(v.caret).toBe(false);
      expect(Math.abs((v.card.left + v.card.right) / 2 - width / 2)).toBeLessThan(1);
    } else {
      expect(v.target.width * v.target.height, `step ${i + 1} target has a box`).toBeGreaterThan(0);
      expectNear(v.ring, { left: v.target.left - 8, top: v.target.top - 8, width: v.target.width + 16, height: v.target.height + 16 }, `step ${i + 1} ring`);
      const clear =
        v.card.right <= v.ring.left || v.card.left >= v.ring.left + v.ring.width || v.card.bottom <= v.ring.top || v.card.top >= v.ring.top + v.ring.height;
      // A caret exactly when the card keeps clear of the ring it points at.
      expect(v.caret, `step ${i + 1} caret`).toBe(clear);
    }
    expect(v.card.left).toBeGreaterThanOrEqual(11.5);
    expect(v.card.right).toBeLessThanOrEqual(width - 11.5);
    await page.keyboard.press('ArrowRight');
  }
  await expect.poll(() => tourShown(page)).toBe(false);
}

describe('onboarding tour', { timeout: 400_000 }, () => {
  it('starts by itself on a first run in a wide window and rings every step', async () => {
    const page = await firstRun(1440, 900);
    // The lists panel only appears with rows in it.
    await page.waitForSelector('#recentList li', { timeout: 300_000 });
    await page.waitForSelector('#tourTooltip:not([hidden])', { timeout: 120_000 });
    await walkSteps(page, WIDE_TARGETS, 1440, 900);
    expect(await page.evaluate((k) => localStorage.getItem(k), SEEN_KEY)).toBe('1');
  });

  it('rings every step of a narrow window above or below its element', async () => {
    const page = await firstRun(390, 844);
    await page.waitForSelector('#tourTooltip:not([hidden])', { timeout: 300_000 });
    await walkSteps(page, NARROW_TARGETS, 390, 844);
  });

  it('Skip stores the flag and the next start shows no tour; the help button brings it back', async () => {
    const page = await firstRun(1280, 800);
    await page.waitForSelector('#tourTooltip:not([hidden])', { timeout: 300_000 });
    await page.click('#tourSkipBtn');
    expect(await tourShown(page)).toBe(false);
    expect(await page.evaluate((k) => localStorage.getItem(k), SEEN_KEY)).toBe('1');

    await page.reload({ waitUntil: 'commit' });
    await page.waitForSelector('#bootTerminal', { state: 'detached', timeout: 120_000 });
    // A timer due later than any the start-up could have set for the tour's own start runs after it.
    await page.evaluate((ms) => new Promise((done) => setTimeout(done, ms)), TOUR_AUTO_START_MS + 100);
    expect(await tourShown(page)).toBe(false);

    await page.click('.help-panel-header');
    await page.click('#tourRestartBtn');
    expect((await readStep(page, null)).count).toBe('1/10');
  });

  it('follows the keyboard, a resize and a language switch', async () => {
    const page = await firstRun(1280, 800);
    await page.waitForSelector('#tourTooltip:not([hidden])', { timeout: 300_000 });
    await page.keyboard.press('ArrowLeft');
    expect((await readStep(page, null)).count).toBe('1/10');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowRight');
    const wide = await readStep(page, 'legend');
    expectNear(wide.ring, { left: wide.target!.left - 8, top: wide.target!.top - 8 }, 'wide legend');

    // Narrower than 768 px the legend folds behind its round button, and the ring moves there.
    await page.setViewportSize({ width: 700, height: 800 });
    const narrow = await settledStep(page, 'legendToggle');
    expect(narrow.count).toBe('3/10');
    expectNear(narrow.ring, { left: narrow.target!.left - 8, top: narrow.target!.top - 8 }, 'narrow legend');
    await page.setViewportSize({ width: 1280, height: 800 });

    for (let i = 0; i < 7; i++) await page.keyboard.press('ArrowRight');
    await page.evaluate(() => (document.querySelector('.lang-btn[data-lang="fr"]') as HTMLElement).click());
    const french = await readStep(page, null);
    expect([french.count, french.title, french.next]).toEqual(['10/10', fr.tour[9].title, fr.tour_finish]);

    await page.keyboard.press('Escape');
    expect(await tourShown(page)).toBe(false);
  });

  it('starts on every run when the store refuses, and never breaks the page', async () => {
    const refuse = async (context: BrowserContext) => {
      await context.addInitScript(() => {
        Object.defineProperty(window, 'localStorage', {
          get() {
            throw new DOMException('denied', 'SecurityError');
          },
        });
      });
    };
    const page = await firstRun(1280, 800, refuse);
    await page.waitForSelector('#tourTooltip:not([hidden])', { timeout: 300_000 });
    await page.click('#tourCloseBtn');
    expect(await tourShown(page)).toBe(false);
    await page.reload({ waitUntil: 'commit' });
    await page.waitForSelector('#tourTooltip:not([hidden])', { timeout: 120_000 });
    expect(session!.consoleLines.filter((l) => l.startsWith('pageerror'))).toEqual([]);
  });
});
