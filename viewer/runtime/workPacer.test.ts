import { afterEach, describe, expect, it, vi } from 'vitest';
import { WorkPacer } from './workPacer';

afterEach(() => vi.restoreAllMocks());

describe('work pacer', () => {
  /** Steps of 5 ms of work each; returns the clock readings at which the page got its turn. */
  async function pausesAt(steps: number, pauseMs: number): Promise<number[]> {
    let now = 0;
    vi.spyOn(performance, 'now').mockImplementation(() => now);
    const at: number[] = [];
    const pacer = new WorkPacer(async () => {
      at.push(now);
      now += pauseMs;
    });
    for (let i = 0; i < steps; i++) {
      now += 5;
      await pacer.between();
    }
    return at;
  }

  it.each([
    // A quick page: a pause whenever a run reaches 12 ms.
    ['a page that answers at once', 0, [15, 30, 45, 60, 75]],
    // A 50 ms frame: the next run may take as long.
    ['a page whose frames take 50 ms', 50, [15, 115]],
    // A software renderer's 300 ms frame: one pause where a fixed step would pause five times.
    ['a page whose frames take 300 ms', 300, [15]],
  ])('%s', async (_name, pauseMs, expected) => {
    expect(await pausesAt(16, pauseMs)).toEqual(expected);
  });
});
