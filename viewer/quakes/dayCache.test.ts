import { describe, expect, it, vi } from 'vitest';
import { dayCacheCapacity, makeDayCache } from './dayCache';

describe('dayCacheCapacity', () => {
  it.each([
    [undefined, 1200],
    [4, 1200],
    [0.5, 200],
    [0.25, 200],
    [2, 600],
    [8, 2400],
    [16, 4000],
    [NaN, 1200],
    [-2, 1200],
  ])('memory %s GB holds %i days', (gb, days) => {
    expect(dayCacheCapacity(gb)).toBe(days);
  });
});

function deferred<T>() {
  let resolve!: (v: T) => void;
  let reject!: (e: unknown) => void;
  const promise = new Promise<T>((ok, fail) => {
    resolve = ok;
    reject = fail;
  });
  return { promise, resolve, reject };
}

describe('makeDayCache', () => {
  it('evicts in storing order: reading a day does not save it, storing it again does', () => {
    const cache = makeDayCache<number>(1200);
    for (let i = 0; i < 1200; i++) cache.set(`d${i}`, i);
    expect(cache.get('d0')).toBe(0);
    cache.set('d1200', 1200);
    expect(cache.size()).toBe(1200);
    expect(cache.has('d0')).toBe(false);
    expect(cache.has('d1')).toBe(true);
    cache.set('d1', 1);
    cache.set('d1201', 1201);
    expect(cache.has('d1')).toBe(true);
    expect(cache.has('d2')).toBe(false);
  });

  it('shares one fetch among concurrent requests for a day and then serves it from memory', async () => {
    const cache = makeDayCache<string[]>(10);
    const pending = deferred<string[]>();
    const load = vi.fn(() => pending.promise);
    const first = cache.fetch('2024-06-10', load);
    const second = cache.fetch('2024-06-10', load);
    expect(cache.inFlight('2024-06-10')).toBe(true);
    pending.resolve(['a']);
    const [a, b] = await Promise.all([first, second]);
    expect(a).toBe(b);
    expect(load).toHaveBeenCalledTimes(1);
    expect(cache.inFlight('2024-06-10')).toBe(false);
    await expect(cache.fetch('2024-06-10', load)).resolves.toBe(a);
    expect(load).toHaveBeenCalledTimes(1);
  });

  it('caches nothing from a failure, hands it to every sharer, and fetches again next time', async () => {
    const cache = makeDayCache<string[]>(10);
    const failing = deferred<string[]>();
    const first = cache.fetch('k', () => failing.promise);
    const second = cache.fetch('k', () => Promise.resolve(['never asked']));
    failing.reject(new Error('HTTP 500'));
    await expect(first).rejects.toThrow('HTTP 500');
    await expect(second).rejects.toThrow('HTTP 500');
    expect(cache.has('k')).toBe(false);
    expect(cache.inFlight('k')).toBe(false);
    await expect(cache.fetch('k', () => Promise.resolve(['b']))).resolves.toEqual(['b']);
  });
});
