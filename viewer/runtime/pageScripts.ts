// Starts the page's scripts without holding the first paint: the boot console is on screen before anything
// heavy runs. The vendor libraries are added after the first frame, as ordered scripts from the page's own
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

// A page that is not on screen renders no frames; its libraries then load after this long anyway.
const FIRST_FRAME_FALLBACK_MS = 1000;

function runPageScripts(): void {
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
 * Calls `then` in a task after the first frame has been rendered. A resize observer reports during the first
 * rendering update (it always reports an element's first size), and a message posted from there arrives after
 * that frame has been produced. Neither is a timer, so a page on a stopped test clock starts as well.
 */
function afterFirstFrame(then: () => void): void {
  let started = false;
  const start = (): void => {
    if (started) return;
    started = true;
    observer.disconnect();
    const channel = new MessageChannel();
    channel.port1.onmessage = () => then();
    channel.port2.postMessage(null);
  };
  const observer = new ResizeObserver(start);
  observer.observe(document.getElementById('bootTerminal') ?? document.documentElement);
  window.setTimeout(start, FIRST_FRAME_FALLBACK_MS);
}

let vendorsSettled = false;
let documentParsed = document.readyState !== 'loading';
const runWhenReady = (): void => {
  if (vendorsSettled && documentParsed) runPageScripts();
};
afterFirstFrame(() =>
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
