// What the page's main thread does before its first paint: a DevTools trace of one load of the built page in
// the page tests' headless Chromium (software GL, offline), summarised as JSON: the first paint and first
// contentful paint, and every main-thread task of 10 ms or more before the first contentful paint, with the
// scripts it evaluated and the HTML it parsed.
//
//   ORVALIS_DIST_DIR=build/dist npx vite-node bench/startup/pageTrace.ts
import { loadavg } from 'node:os';
import { openSession } from '../../tests/page/harness';

interface TraceEvent {
  name: string;
  ph: string;
  ts: number;
  dur?: number;
  pid: number;
  tid: number;
  args?: { name?: string; data?: { url?: string; frame?: string; startLine?: number } };
}

const session = await openSession({ width: 1440, height: 900 });
try {
  const { page, context } = session;
  const cdp = await context.newCDPSession(page);
  const events: TraceEvent[] = [];
  cdp.on('Tracing.dataCollected', (message) => {
    events.push(...(message.value as unknown as TraceEvent[]));
  });
  const complete = new Promise<void>((done) => cdp.once('Tracing.tracingComplete', () => done()));
  await cdp.send('Tracing.start', {
    transferMode: 'ReportEvents',
    traceConfig: { includedCategories: ['devtools.timeline', 'loading', 'blink.user_timing', 'v8', 'disabled-by-default-devtools.timeline'] },
  });
  await page.goto(session.server.origin + '/index.html', { waitUntil: 'commit', timeout: 120_000 });
  await page.waitForFunction(() => performance.getEntriesByName('first-contentful-paint').length > 0, undefined, { timeout: 120_000 });
  await page.waitForTimeout(3000);
  await cdp.send('Tracing.end');
  await complete;

  const mainThread = events.find((e) => e.name === 'thread_name' && e.args?.name === 'CrRendererMain');
  const onMain = (e: TraceEvent) => mainThread !== undefined && e.pid === mainThread.pid && e.tid === mainThread.tid;
  const navigationStart = events.find((e) => e.name === 'navigationStart' && onMain(e))?.ts ?? 0;
  const mark = (name: string) => events.find((e) => e.name === name && onMain(e))?.ts;
  const ms = (ts: number | undefined) => (ts === undefined ? null : Math.round((ts - navigationStart) / 100) / 10);
  const firstContentfulPaint = mark('firstContentfulPaint');
  const tasks = events
    .filter((e) => onMain(e) && e.ph === 'X' && e.name === 'RunTask' && (e.dur ?? 0) >= 10_000 && e.ts >= navigationStart)
    .filter((e) => firstContentfulPaint === undefined || e.ts < firstContentfulPaint)
    .map((task) => {
      const inside = events.filter((e) => onMain(e) && e.ph === 'X' && e.ts >= task.ts && e.ts < task.ts + (task.dur ?? 0));
      const parts = inside
        .filter((e) => ['EvaluateScript', 'ParseHTML', 'FunctionCall', 'v8.compile', 'Layout', 'Paint', 'TimerFire', 'FireAnimationFrame'].includes(e.name))
        .filter((e) => (e.dur ?? 0) >= 5_000)
        .map((e) => ({ name: e.name, url: e.args?.data?.url?.replace(/^.*\//, '') || undefined, ms: Math.round((e.dur ?? 0) / 100) / 10 }));
      return { atMs: ms(task.ts), ms: Math.round((task.dur ?? 0) / 100) / 10, parts };
    });
  console.log(
    JSON.stringify(
      {
        loadAverage: loadavg().map((v) => Math.round(v * 100) / 100),
        msFromNavigationStart: { firstPaint: ms(mark('firstPaint')), firstContentfulPaint: ms(firstContentfulPaint) },
        tasksBeforeFirstContentfulPaint: tasks,
      },
      null,
      2,
    ),
  );
} finally {
  await session.close();
}
