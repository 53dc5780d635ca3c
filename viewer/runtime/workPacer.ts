// Long pieces of work on the page (a year of markers) split into runs with pauses between them, so the page
// keeps taking input and drawing frames. A run lasts no longer than the page took in the last pause: a
// frame, mostly. That keeps every hold on the page within about a frame whether frames take 16 ms on a
// graphics card or 300 ms on a software renderer, where pausing after every small step would multiply the wait.

/** The least work between two pauses: below it, pausing would cost more than it gives back. */
export const MIN_WORK_BETWEEN_PAUSES_MS = 12;

/** Resolves in a task of its own, after anything queued, input included; unlike a timer, never throttled. */
export function nextTask(): Promise<void> {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}

export class WorkPacer {
  private budgetMs = MIN_WORK_BETWEEN_PAUSES_MS;
  private runStart = performance.now();

  /** `pause` hands the page its turn; tests and benchmarks pass their own. */
  constructor(private readonly pause: () => Promise<void> = nextTask) {}

  /** Called between two steps of the work: pauses once the current run has used its time. */
  async between(): Promise<void> {
    const pauseStart = performance.now();
    if (pauseStart - this.runStart < this.budgetMs) return;
    await this.pause();
    this.runStart = performance.now();
    this.budgetMs = Math.max(MIN_WORK_BETWEEN_PAUSES_MS, this.runStart - pauseStart);
  }
}
