// The boot console as a person sees it: its lines, its exit, and what happens when a library is missing.
import { afterEach, describe, expect, it } from 'vitest';
import { openSession, type Session } from './harness';

let session: Session | undefined;
afterEach(async () => {
  await session?.close();
  session = undefined;
});

// The page starts on a stopped clock, so every timer of the console runs only when the test moves time on.
const CLOCK_START = new Date('2026-01-05T12:00:00Z').getTime();
const stopClock = async (s: Session) => {
  await s.context.clock.install({ time: CLOCK_START });
  await s.context.clock.pauseAt(CLOCK_START + 1000);
};
const lineTexts = (s: Session) => s.page.locator('#bootLines .boot-line').allTextContents();
const terminalState = (s: Session) =>
  s.page.evaluate(() => {
    const el = document.getElementById('bootTerminal');
    return el ? (el.classList.contains('boot-leaving') ? 'fading' : 'shown') : 'removed';
  });

// Each test waits up to two minutes for the page; the limit of a test is above its own waits.
describe('boot console', { timeout: 240_000 }, () => {
  it('lists the ui phase, settles after the data phase once every step has ended, and leaves', async () => {
    session = await openSession();
    const { page } = session;
    // What the console held at the moment it left: had it left on its safety timer, a step would still be in
    // flight. Read on the page's side, so how long the machine takes does not matter.
    await page.addInitScript(() => {
      const watch = new MutationObserver(() => {
        const terminal = document.getElementById('bootTerminal');
        if (!terminal) return;
        watch.disconnect();
        new MutationObserver((_records, observer) => {
          if (terminal.isConnected) return;
          observer.disconnect();
          (window as unknown as { __bootAtExit: unknown }).__bootAtExit = {
            steps: Array.from(terminal.querySelectorAll('.boot-step')).map((l) => l.textContent ?? ''),
            inFlight: terminal.querySelectorAll('.boot-inflight').length,
          };
        }).observe(document, { childList: true, subtree: true });
      });
      watch.observe(document, { childList: true, subtree: true });
    });
    await page.goto(`${session.server.origin}/index.html`);
    await expect.poll(() => lineTexts(session!), { timeout: 60_000 }).toContain('— data —');
    const lines = await lineTexts(session);
    expect(lines[0]).toBe('— ui —');
    expect(lines.find((l) => l.includes('three.js r128'))).toMatch(/^\[\+\d+\.\d\ds\] three\.js r128  ··· ok$/);
    expect(lines).toContain('— data —');
    // Offline, every step still ends (ok or fail), and the console removes itself because they have.
    await page.waitForSelector('#bootTerminal', { state: 'detached', timeout: 120_000 });
    const atExit = (await page.evaluate(() => (window as unknown as { __bootAtExit: unknown }).__bootAtExit)) as { steps: string[]; inFlight: number };
    expect(atExit.inFlight).toBe(0);
    expect(atExit.steps.length).toBeGreaterThan(3);
    for (const step of atExit.steps) expect(step).toMatch(/··· (ok|fail)( · .*)?$/);
    expect(session.consoleLines.filter((l) => l.startsWith('pageerror'))).toEqual([]);
  });

  it('is on screen before the vendor libraries are even requested', async () => {
    session = await openSession();
    const { page } = session;
    await page.goto(`${session.server.origin}/index.html`, { waitUntil: 'commit' });
    await page.waitForFunction(() => 'THREE' in window, undefined, { timeout: 60_000 });
    const startOf = (name: string) =>
      page.evaluate(
        (n) => [...performance.getEntriesByName(n), ...performance.getEntriesByType('resource').filter((e) => e.name.endsWith(n))][0]?.startTime ?? null,
        name,
      );
    const paint = await startOf('first-contentful-paint');
    expect(paint).not.toBeNull();
    for (const library of ['/vendor/three.min.js', '/vendor/OrbitControls.js', '/vendor/topojson-client.min.js'])
      expect(await startOf(library)).toBeGreaterThanOrEqual(paint!);
  });

  it('offline, starts fading 900 ms after the last data step has failed', async () => {
    session = await openSession();
    const { page } = session;
    await stopClock(session);
    await page.goto(`${session.server.origin}/index.html`, { waitUntil: 'commit' });
    // Move the stopped clock on a frame at a time until every data step has ended.
    const dataSettled = () =>
      page.evaluate(() => {
        const lines = Array.from(document.querySelectorAll('#bootLines .boot-line'));
        const dataAt = lines.findIndex((l) => l.textContent === '— data —');
        const dataSteps = lines.slice(dataAt + 1).filter((l) => l.classList.contains('boot-step'));
        return dataAt >= 0 && dataSteps.length > 0 && document.querySelectorAll('.boot-inflight').length === 0
          ? dataSteps.map((l) => l.textContent ?? '')
          : null;
      });
    let steps: string[] | null = null;
    for (let frame = 0; frame < 1000 && !(steps = await dataSettled()); frame++) await page.clock.runFor(16);
    expect(steps?.some((l) => l.endsWith('··· fail'))).toBe(true);
    expect(await terminalState(session)).toBe('shown');
    await page.clock.runFor(860);
    expect(await terminalState(session)).toBe('shown');
    await page.clock.runFor(60);
    expect(await terminalState(session)).toBe('fading');
  }, 180_000);

  it('leaves at once on a click, and later steps log nothing', async () => {
    session = await openSession({ reducedMotion: true });
    const { page } = session;
    await stopClock(session);
    await page.goto(`${session.server.origin}/index.html`);
    await page.evaluate(() => document.getElementById('bootTerminal')?.click());
    const count = (await lineTexts(session)).length;
    await page.evaluate(() => window.__boot?.step('late step'));
    expect(await lineTexts(session)).toHaveLength(count);
    await page.clock.runFor(250);
    expect(await terminalState(session)).toBe('fading');
    await page.clock.runFor(300);
    expect(await terminalState(session)).toBe('removed');
  });

  it('without the 3D engine keeps the scene steps in flight and leaves only by the safety timer', async () => {
    session = await openSession({ block: ['/vendor/three.min.js'], ownBrowser: true });
    const { page } = session;
    await stopClock(session);
    await page.goto(`${session.server.origin}/index.html`);
    await expect.poll(() => lineTexts(session!)).toContainEqual(expect.stringMatching(/three\.js r128  ··· fail$/));
    const lines = await lineTexts(session);
    expect(lines).not.toContain('— data —');
    expect(await page.locator('.boot-inflight', { hasText: 'renderer + scene' }).count()).toBe(1);

    // More than sixty lines: the oldest go first.
    await page.evaluate(() => {
      for (let i = 0; i < 70; i++) window.__boot?.note(`filler ${i}`);
    });
    const capped = await lineTexts(session);
    expect(capped).toHaveLength(60);
    expect(capped[59]).toMatch(/filler 69$/);
    expect(capped).not.toContain('— ui —');

    // The console was created on the stopped clock: its safety timer is due 20 s of clock time later.
    await page.clock.runFor(20_500);
    expect(await terminalState(session)).toBe('shown');
    await page.clock.runFor(700);
    expect(await terminalState(session)).toBe('fading');
    await page.clock.runFor(700);
    expect(await terminalState(session)).toBe('removed');
  });
});
