// Starts the page's scripts without holding the first paint: the boot console is on screen before anything
// heavy runs. The vendor libraries are added after the first paint, as ordered scripts from the page's own
// origin; each carries its boot step in data-boot-step, which the boot logger finishes on its load or error
// event. The main and end scripts stand in the page as functions (defining one costs only a pre-parse) and
// run once the document is parsed and every vendor script has loaded or failed: in page order, and one that
// throws stops only itself, as separate script elements would.

interface VendorScript {
  src: string;
  label: string;
}

declare const __VENDOR_SCRIPTS__: VendorScript[];

declare global {
  interface Window {
    /** The main and end scripts, in page order, waiting for the vendor libraries. */
    __pageScripts?: (() => void)[];
  }
}

// Should the first paint never be reported, the libraries load after this long anyway.
const FIRST_PAINT_FALLBACK_MS = 10_000;

function runPageScripts(): void {
  document.body.classList.remove('page-starting');
  const scripts = window.__pageScripts ?? [];
  window.__pageScripts = [];
  for (const script of scripts) {
    try {
      script();
    } catch (err) {
      // Reported as an uncaught error of its own script element would be; the next script still runs.
      window.reportError(err);
    }
  }
}

function addVendorScripts(list: readonly VendorScript[], settled: () => void): void {
  let pending = list.length;
  if (pending === 0) settled();
  const settle = (): void => {
    pending -= 1;
    if (pending === 0) settled();
  };
  for (const { src, label } of list) {
    const script = document.createElement('script');
    script.src = src;
    script.dataset.bootStep = label;
    // Added scripts otherwise run in arrival order; the libraries build on one another.
    script.async = false;
    script.addEventListener('load', settle);
    script.addEventListener('error', settle);
    document.head.append(script);
  }
}

/**
 * Calls `then` once the first contentful paint, the boot console, is on screen. Waiting for the frame to be
 * produced is not enough: the engine shows it some time later, and on a loaded machine work started in
 * between holds it back for seconds. A hidden page paints nothing, so it starts at once. Neither signal is
 * a timer, so a page on a stopped test clock starts as well.
 */
function afterFirstPaint(then: () => void): void {
  let started = false;
  const start = (): void => {
    if (started) return;
    started = true;
    observer.disconnect();
    document.removeEventListener('visibilitychange', startIfHidden);
    then();
  };
  const startIfHidden = (): void => {
    if (document.visibilityState === 'hidden') start();
  };
  const observer = new PerformanceObserver((list) => {
    if (list.getEntriesByName('first-contentful-paint').length > 0) start();
  });
  observer.observe({ type: 'paint', buffered: true });
  document.addEventListener('visibilitychange', startIfHidden);
  startIfHidden();
  window.setTimeout(start, FIRST_PAINT_FALLBACK_MS);
}

let vendorsSettled = false;
let documentParsed = document.readyState !== 'loading';
const runWhenReady = (): void => {
  if (vendorsSettled && documentParsed) runPageScripts();
};
afterFirstPaint(() =>
  addVendorScripts(__VENDOR_SCRIPTS__, () => {
    vendorsSettled = true;
    runWhenReady();
  }),
);
if (!documentParsed) {
  document.addEventListener('DOMContentLoaded', () => {
    documentParsed = true;
    runWhenReady();
  });
}

export {};
