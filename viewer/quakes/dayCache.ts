// A bounded store of fetched days for playback. Days leave in the order they were stored: scrubbing back
// over played days must be free, and reading a day says nothing about whether it will be needed again.
// Concurrent requests for one day share one fetch.

/** Days kept per GB of the device's memory, and the bounds of the store. */
const DAYS_PER_GB = 300;
const MIN_CAPACITY = 200;
const MAX_CAPACITY = 4000;
/** Assumed when the platform gives no memory hint. */
const DEFAULT_MEMORY_GB = 4;

/** Capacity in days for a memory hint in GB (none, or nonsense, counts as 4 GB). */
export function dayCacheCapacity(memoryGb: number | undefined): number {
  const g = typeof memoryGb === 'number' && Number.isFinite(memoryGb) && memoryGb > 0 ? memoryGb : DEFAULT_MEMORY_GB;
  return Math.max(MIN_CAPACITY, Math.min(MAX_CAPACITY, Math.round(g * DAYS_PER_GB)));
}

export interface DayCache<T> {
  readonly capacity: number;
  size(): number;
  has(key: string): boolean;
  /** The stored value; reading does not protect it from eviction. */
  get(key: string): T | undefined;
  /** Stores (storing again moves the key to the newest end), then evicts the oldest beyond capacity. */
  set(key: string, value: T): void;
  inFlight(key: string): boolean;
  /**
   * The stored value, the pending fetch of the key, or a new fetch through `load`, stored on success.
   * A failure is not stored and reaches every caller that shared the fetch.
   */
  fetch(key: string, load: () => Promise<T>): Promise<T>;
}

export function makeDayCache<T>(capacity: number): DayCache<T> {
  const stored = new Map<string, T>();
  const pending = new Map<string, Promise<T>>();

  function set(key: string, value: T): void {
    stored.delete(key);
    stored.set(key, value);
    while (stored.size > capacity) {
      const oldest = stored.keys().next();
      if (oldest.done) break;
      stored.delete(oldest.value);
    }
  }

  function fetch(key: string, load: () => Promise<T>): Promise<T> {
    if (stored.has(key)) return Promise.resolve(stored.get(key) as T);
    const running = pending.get(key);
    if (running) return running;
    const request = load().then(
      (value) => {
        pending.delete(key);
        set(key, value);
        return value;
      },
      (err: unknown) => {
        pending.delete(key);
        throw err;
      },
    );
    pending.set(key, request);
    return request;
  }

  return {
    capacity,
    size: () => stored.size,
    has: (key) => stored.has(key),
    get: (key) => stored.get(key),
    set,
    inFlight: (key) => pending.has(key),
    fetch,
  };
}
