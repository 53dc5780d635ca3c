// Start-up timings of the real executable beside a floor measured in the same run, printed as JSON. The
// floor is bench/startup/floor: the least a Qt WebEngine window can do to paint a page that loads three.js.
// Runs alternate between the two, so both see the same load on the machine; each starts with an empty
// profile. Phases, in ms from process start: the window on screen, the page's navigation start, first paint,
// first contentful paint, load event; for the app also the boot console settling (its fade starts 900 ms
// after) and leaving the page. Polling every 20 ms bounds the resolution of the last two.
//
//   cmake --build build --target startup_floor
//   xvfb-run -a -s "-screen 0 1920x1080x24" node bench/startup/startup.mjs build/orvalis [runs] [build/startup_floor]
import { copyFileSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { findWindow, startApp, waitFor } from '../../tests/desktop/harness.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const executable = process.argv[2] ?? 'build/orvalis';
const runs = Number(process.argv[3] ?? 3);
const floorExecutable = process.argv[4] ?? join(dirname(executable), 'startup_floor');

// The floor's page: a line of text, three.js from a file beside it, one render of an empty scene.
const floorDir = mkdtempSync(join(tmpdir(), 'orvalis-floor-'));
copyFileSync(join(root, 'node_modules/three/build/three.min.js'), join(floorDir, 'three.min.js'));
writeFileSync(
  join(floorDir, 'floor.html'),
  `<!DOCTYPE html><html><head><meta charset="utf-8"><title>floor</title></head>
<body style="margin:0;background:#05070d;color:#8fa3b8;font:11px monospace"><div>floor</div>
<script src="three.min.js"></script>
<script>
const renderer = new THREE.WebGLRenderer({ antialias: true });
renderer.setSize(innerWidth, innerHeight);
document.body.appendChild(renderer.domElement);
renderer.render(new THREE.Scene(), new THREE.PerspectiveCamera(50, innerWidth / innerHeight, 0.1, 1000));
</script></body></html>`,
);

const PAINTS = `(() => {
  const entry = (name) => performance.getEntriesByName(name)[0];
  const fcp = entry('first-contentful-paint');
  if (!fcp) return null;
  return { origin: performance.timeOrigin, firstPaint: entry('first-paint')?.startTime ?? fcp.startTime,
           firstContentfulPaint: fcp.startTime };
})()`;
const LOAD_END = `(() => {
  const nav = performance.getEntriesByType('navigation')[0];
  return nav && nav.loadEventEnd > 0 ? nav.loadEventEnd : null;
})()`;

async function measure({ program, args, title, pagePrefix, bootConsole }) {
  const started = Date.now();
  const app = await startApp(program, { args, pagePrefix });
  try {
    await findWindow(120000, title);
    const windowShown = Date.now() - started;
    const page = await app.devtools();
    // Page-side times are absolute (epoch ms), so they line up with the clock read at spawn.
    const paints = await waitFor('the first contentful paint', () => page.evaluate(PAINTS), { intervalMs: 20 });
    const loaded = await waitFor('the load event', () => page.evaluate(LOAD_END), { intervalMs: 20 });
    const at = (relative) => Math.round(paints.origin + relative - started);
    const phases = {
      windowShown,
      navigationStart: Math.round(paints.origin - started),
      firstPaint: at(paints.firstPaint),
      firstContentfulPaint: at(paints.firstContentfulPaint),
      loadEvent: at(loaded),
      firstPaintAfterNavigation: Math.round(paints.firstPaint),
    };
    if (!bootConsole) return phases;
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
    return { ...phases, bootConsoleSettled: fadeStarted - 900 - started, bootConsoleRemoved: consoleGone - started };
  } finally {
    await app.stop();
  }
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
const summarise = (results) => Object.fromEntries(Object.keys(results[0]).map((key) => [key, median(results.map((r) => r[key]))]));
const load = () => loadavg().map((v) => Math.round(v * 100) / 100);

const app = { program: executable, args: [], title: 'Orvalis', pagePrefix: 'orvalis://app/', bootConsole: true };
const floor = { program: floorExecutable, args: [join(floorDir, 'floor.html')], title: 'Orvalis floor', pagePrefix: 'file://', bootConsole: false };
const loadBefore = load();
const appRuns = [];
const floorRuns = [];
try {
  for (let i = 0; i < runs; i++) {
    floorRuns.push(await measure(floor));
    appRuns.push(await measure(app));
  }
} finally {
  rmSync(floorDir, { recursive: true, force: true });
}
const appMedian = summarise(appRuns);
const floorMedian = summarise(floorRuns);
const ratio = (key) => Math.round((appMedian[key] / floorMedian[key]) * 100) / 100;
console.log(
  JSON.stringify(
    {
      unit: 'ms since process start',
      loadAverage: { before: loadBefore, after: load() },
      app: { runs: appRuns, median: appMedian },
      floor: { runs: floorRuns, median: floorMedian },
      overFloor: {
        firstPaint: ratio('firstPaint'),
        firstContentfulPaint: ratio('firstContentfulPaint'),
        loadEvent: ratio('loadEvent'),
        // The page's own share, without the process and window start-up before its navigation.
        firstPaintAfterNavigation: ratio('firstPaintAfterNavigation'),
      },
    },
    null,
    2,
  ),
);
