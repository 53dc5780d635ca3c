// Less motion, as the system setting asks for it: a flight and the sphere–flat morph land on their end in one
// frame, and the pulse rings and flashes of fresh quakes stand still. The same steps with motion allowed are
// the contrast that shows each check can fail.
import { afterEach, describe, expect, it } from 'vitest';
import type { BrowserContext, Page } from 'playwright-core';
import { fixture, globePixels, goOffline, meanDiff, openSession, type Session, viewSettled } from './harness';

let session: Session | undefined;
afterEach(async () => {
  await session?.close();
  session = undefined;
});

// How long the pulses are watched at rest: a good part of a pulse's period, whatever the frame rate.
const PULSE_WATCH_MS = 1500;
const USGS_FEED = 'https://earthquake.usgs.gov/earthquakes/feed/v1.0/summary/all_week.geojson';

/** The recorded day with every quake moved into the last hour, so each one pulses. */
function freshDay(): string {
  const body = JSON.parse(fixture('usgs-feed_all_day_2019-01-30.geojson')) as { features: { properties: { time: number } }[] };
  const now = Date.now();
  body.features.forEach((f, i) => (f.properties.time = now - 60_000 - i * 1000));
  return JSON.stringify(body);
}

async function open(reducedMotion: boolean): Promise<Page> {
  const body = freshDay();
  session = await openSession({
    reducedMotion,
    routes: async (context: BrowserContext) => {
      await goOffline(context);
      await context.route(USGS_FEED, (route) => route.fulfill({ status: 200, contentType: 'application/json', body }));
    },
  });
  const { page } = session;
  await page.goto(`${session.server.origin}/index.html`, { waitUntil: 'commit' });
  await expect.poll(() => page.locator('#statMax').textContent(), { timeout: 120_000 }).toMatch(/^M/);
  await page.waitForSelector('#bootTerminal', { state: 'detached', timeout: 60_000 });
  await viewSettled(page);
  return page;
}

/**
 * Presses a control and reads the view's motion state after each of the next frames, all in one task of the
 * page, so the reading does not depend on how long the test's own round trips take.
 */
function motionAfterPress(page: Page, id: string, frames = 8): Promise<string[]> {
  return page.evaluate(
    ([control, count]) =>
      new Promise<string[]>((done) => {
        const seen: string[] = [];
        const tick = () => {
          seen.push(document.documentElement.dataset.motion ?? '');
          if (seen.length < count) requestAnimationFrame(tick);
          else done(seen);
        };
        document.getElementById(control)!.click();
        requestAnimationFrame(tick);
      }),
    [id, frames] as const,
  );
}

/** Frames it took the view to come to rest after a press, or null if it was still moving at the end. */
const framesToRest = (seen: string[]) => (seen[seen.length - 1] === 'still' ? seen.indexOf('still') : null);

describe('motion', { timeout: 300_000 }, () => {
  it.each([
    { reducedMotion: true, flightRest: (n: number | null) => expect(n).not.toBeNull() },
    { reducedMotion: false, flightRest: (n: number | null) => expect(n).toBeNull() },
  ])('with reduced motion $reducedMotion: flights, the morph and the pulses', async ({ reducedMotion, flightRest }) => {
    const page = await open(reducedMotion);

    // A zoom step is a camera flight of 0.9 s, which no frame may cross in more than 0.1 s.
    const zoom = await motionAfterPress(page, 'toolZoomIn');
    expect(zoom[0], zoom.join()).toBe('moving');
    flightRest(framesToRest(zoom));
    await viewSettled(page);

    // The unrolling into the flat map and the rolling back take as long.
    const unroll = await motionAfterPress(page, 'toolFlat');
    expect(unroll[0], unroll.join()).toBe('moving');
    flightRest(framesToRest(unroll));
    await viewSettled(page);
    const roll = await motionAfterPress(page, 'toolGlobe');
    flightRest(framesToRest(roll));
    await viewSettled(page);

    // With the view at rest, the fresh quakes' rings travel and their markers flash, unless less motion is asked for.
    const first = await globePixels(page);
    await page.evaluate((ms) => new Promise((ok) => setTimeout(ok, ms)), PULSE_WATCH_MS);
    const change = meanDiff(first, await globePixels(page));
    if (reducedMotion) expect(change).toBeLessThan(0.05);
    else expect(change).toBeGreaterThan(0.1);
  });
});
