// Start-up timings of the real executable, printed as JSON: from process start to the window on screen,
// the page's navigation start, first paint, first contentful paint, load event, the boot console settling
// (its fade starts 900 ms after) and leaving the page. Each run starts with an empty profile. Polling
// every 20 ms bounds the resolution of the last two.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" node bench/startup/startup.mjs build/orvalis [runs]
import { findWindow, startApp, waitFor } from '../../tests/desktop/harness.mjs';

const executable = process.argv[2] ?? 'build/orvalis';
const runs = Number(process.argv[3] ?? 3);

async function measure() {
  const started = Date.now();
  const app = await startApp(executable);
  try {
    await findWindow();
    const windowShown = Date.now() - started;
    const page = await app.devtools();
    // Page-side times are absolute (epoch ms), so they line up with the clock read at spawn.
    const paints = await waitFor(
      'the first contentful paint',
      () =>
        page.evaluate(`(() => {
          const entry = (name) => performance.getEntriesByName(name)[0];
          const fcp = entry('first-contentful-paint');
          if (!fcp) return null;
          return { origin: performance.timeOrigin, firstPaint: entry('first-paint')?.startTime ?? fcp.startTime,
                   firstContentfulPaint: fcp.startTime };
        })()`),
      { intervalMs: 20 },
    );
    const loaded = await waitFor(
      'the load event',
      () =>
        page.evaluate(`(() => {
          const nav = performance.getEntriesByType('navigation')[0];
          return nav && nav.loadEventEnd > 0 ? nav.loadEventEnd : null;
        })()`),
      { intervalMs: 20 },
    );
    // The console settles when its last step finishes; 900 ms later it starts fading (class boot-leaving).
    const fadeStarted = await waitFor(
      'the boot console to start fading',
      () =>
        page.evaluate(`(() => {
          const box = document.getElementById('bootTerminal');
          return !box || box.classList.contains('boot-leaving') ? Date.now() : null;
        })()`),
      { intervalMs: 20, timeoutMs: 60000 },
    );
    const consoleGone = await waitFor(
      'the boot console to leave',
      () => page.evaluate(`document.getElementById('bootTerminal') ? null : Date.now()`),
      { intervalMs: 20, timeoutMs: 60000 },
    );
    const at = (relative) => Math.round(paints.origin + relative - started);
    return {
      windowShown,
      navigationStart: Math.round(paints.origin - started),
      firstPaint: at(paints.firstPaint),
      firstContentfulPaint: at(paints.firstContentfulPaint),
      loadEvent: at(loaded),
      bootConsoleSettled: fadeStarted - 900 - started,
      bootConsoleRemoved: consoleGone - started,
    };
  } finally {
    await app.stop();
  }
}

const results = [];
for (let i = 0; i < runs; i++) results.push(await measure());
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
const summary = Object.fromEntries(Object.keys(results[0]).map((key) => [key, median(results.map((r) => r[key]))]));
console.log(JSON.stringify({ unit: 'ms since process start', runs: results, median: summary }, null, 2));
