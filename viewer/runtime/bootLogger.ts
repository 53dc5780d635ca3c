// The boot console: a terminal-style log that paints before any library loads and lists every start-up
// step. This script stands in the page ahead of the vendor scripts and publishes `window.__boot`.
//
// Pending steps are counted across phases: a step of the "ui" phase that is still running when the
// "data" phase begins (in practice the base coastline load) keeps the console up until it has finished
// too. And the console waits for the data steps themselves to begin (they start two frames after the
// phase line), so a ui step ending in between cannot dismiss it early: it only leaves once everything it
// announced has ended, ok or failed, with the data loads among them.

export interface BootLogger {
  phase(name: string): void;
  step(label: string): void;
  ok(label: string, detail?: string): void;
  fail(label: string): void;
  note(text: string): void;
}

declare global {
  interface Window {
    __boot?: BootLogger;
  }
}

export const BOOT_MAX_LINES = 60;
export const BOOT_SAFETY_MS = 20_000;

export interface BootTimings {
  fadeAfterMs: number;
  removeAfterMs: number;
}

export function bootTimings(reducedMotion: boolean): BootTimings {
  return reducedMotion ? { fadeAfterMs: 200, removeAfterMs: 500 } : { fadeAfterMs: 900, removeAfterMs: 1600 };
}

export function createBootLogger(terminal: HTMLElement, lines: HTMLElement): BootLogger {
  const startedAt = performance.now();
  const inFlight = new Map<string, HTMLElement>();
  const reducedMotion = window.matchMedia('(prefers-reduced-motion: reduce)').matches;
  let pending = 0;
  let dataPhaseSeen = false;
  let dataStepSeen = false;
  let done = false;

  const stamp = (): string => `[+${((performance.now() - startedAt) / 1000).toFixed(2)}s] `;

  function addLine(kind: 'phase' | 'step' | 'note', text: string): HTMLElement {
    const line = document.createElement('div');
    line.className = `boot-line boot-${kind}`;
    line.textContent = text;
    lines.appendChild(line);
    while (lines.childElementCount > BOOT_MAX_LINES) lines.firstElementChild?.remove();
    lines.scrollTop = lines.scrollHeight;
    return line;
  }

  function settle(): void {
    if (done) return;
    done = true;
    const { fadeAfterMs, removeAfterMs } = bootTimings(reducedMotion);
    window.setTimeout(() => terminal.classList.add('boot-leaving'), fadeAfterMs);
    window.setTimeout(() => terminal.remove(), removeAfterMs);
  }

  function finish(label: string, suffix: string): void {
    const line = inFlight.get(label);
    if (!line || done) return;
    line.classList.remove('boot-inflight');
    line.textContent += suffix;
    inFlight.delete(label);
    pending = Math.max(0, pending - 1);
    if (dataStepSeen && pending === 0) settle();
  }

  terminal.addEventListener('click', settle);
  window.setTimeout(settle, BOOT_SAFETY_MS);

  return {
    phase(name) {
      if (done) return;
      if (name === 'data') dataPhaseSeen = true;
      addLine('phase', `— ${name} —`);
    },
    step(label) {
      if (done) return;
      pending += 1;
      if (dataPhaseSeen) dataStepSeen = true;
      const line = addLine('step', stamp() + label);
      line.classList.add('boot-inflight');
      inFlight.set(label, line);
    },
    ok(label, detail) {
      finish(label, '  ··· ok' + (detail !== undefined ? ' · ' + detail : ''));
    },
    fail(label) {
      finish(label, '  ··· fail');
    },
    note(text) {
      if (done) return;
      addLine('note', stamp() + text);
    },
  };
}

// The vendor scripts name their boot step in data-boot-step. Their load and error events do not bubble, so
// one capturing listener finishes each step; the page policy allows no inline event handlers.
function watchVendorScripts(boot: BootLogger): void {
  const onScriptEvent = (event: Event): void => {
    const script = event.target;
    if (!(script instanceof HTMLScriptElement) || script.dataset.bootStep === undefined) return;
    if (event.type === 'load') boot.ok(script.dataset.bootStep);
    else boot.fail(script.dataset.bootStep);
  };
  document.addEventListener('load', onScriptEvent, true);
  document.addEventListener('error', onScriptEvent, true);
}

const terminal = document.getElementById('bootTerminal');
const lines = document.getElementById('bootLines');
if (terminal && lines) {
  window.__boot = createBootLogger(terminal, lines);
  watchVendorScripts(window.__boot);
}
