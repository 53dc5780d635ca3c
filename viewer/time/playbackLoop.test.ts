import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { dayCacheKey } from './calendar';
import { makePlayback, type PlayDirection } from './playbackLoop';

/** A player on the fake clock; each day's fetch takes `fetchMs(key)` ms of that clock. */
function player(fetchMs: (key: string) => number = () => 0) {
  const shown: { day: string; at: number }[] = [];
  const directions: PlayDirection[] = [];
  const start = Date.now();
  const p = makePlayback(
    { now: () => Date.now(), elapsed: () => Date.now(), delay: (ms) => new Promise((ok) => setTimeout(ok, ms)) },
    {
      showDay: async (date) => {
        const key = dayCacheKey(date);
        shown.push({ day: key, at: Date.now() - start });
        const wait = fetchMs(key);
        if (wait > 0) await new Promise((ok) => setTimeout(ok, wait));
      },
      onDirectionChange: (d) => directions.push(d),
    },
  );
  return { p, shown, directions };
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date(2024, 5, 20, 15, 30));
});

afterEach(() => {
  vi.useRealTimers();
});

describe('playback pacing', () => {
  it.each([
    [1, [0, 1000, 2000, 3000]],
    [2, [0, 500, 1000, 1500]],
    // Timers run in whole milliseconds: 333.3 ms waits 333.
    [3, [0, 333, 666, 999]],
    [4, [0, 250, 500, 750]],
  ] as const)('at %ix a cached day takes its whole budget', async (speed, times) => {
    const { p, shown } = player();
    p.setPlayDate(new Date(2024, 0, 1));
    p.setPlaySpeed(speed);
    void p.playLoop(1);
    await vi.advanceTimersByTimeAsync(times[3] + 1);
    p.stopPlayback();
    expect(shown.slice(0, 4).map((s) => Math.round(s.at))).toEqual(times);
    expect(shown.slice(0, 4).map((s) => s.day)).toEqual(['2024-01-01', '2024-01-02', '2024-01-03', '2024-01-04']);
  });

  it('counts a fetch against the budget and follows a slow one at once, skipping no day', async () => {
    const { p, shown } = player((key) => (key === '2024-01-02' ? 1500 : key === '2024-01-03' ? 400 : 0));
    p.setPlayDate(new Date(2024, 0, 1));
    void p.playLoop(1);
    await vi.advanceTimersByTimeAsync(3600);
    p.stopPlayback();
    expect(shown.map((s) => [s.day, s.at])).toEqual([
      ['2024-01-01', 0],
      ['2024-01-02', 1000],
      ['2024-01-03', 2500],
      ['2024-01-04', 3500],
    ]);
  });

  it('changes pace from the next day on when the speed changes mid-step', async () => {
    const { p, shown } = player();
    p.setPlayDate(new Date(2024, 0, 1));
    void p.playLoop(1);
    await vi.advanceTimersByTimeAsync(400);
    p.setPlaySpeed(4);
    await vi.advanceTimersByTimeAsync(1600);
    p.stopPlayback();
    expect(shown.map((s) => s.at)).toEqual([0, 1000, 1250, 1500, 1750, 2000]);
  });
});

describe('playback bounds and direction', () => {
  it('plays forward from a past pick up to today, shows today and stops', async () => {
    const { p, shown, directions } = player();
    p.setPlayDate(new Date(2024, 5, 17));
    p.setPlaySpeed(4);
    const done = p.playLoop(1);
    await vi.advanceTimersByTimeAsync(5000);
    await done;
    expect(shown.map((s) => s.day).slice(-4)).toEqual(['2024-06-17', '2024-06-18', '2024-06-19', '2024-06-20']);
    expect(p.getPlayDirection()).toBe(0);
    expect(directions.at(-1)).toBe(0);
  });

  it('plays backward from 3 January 1970 through the 1st and stops', async () => {
    const { p, shown } = player();
    p.setPlayDate(new Date(1970, 0, 3));
    const done = p.playLoop(-1);
    await vi.advanceTimersByTimeAsync(5000);
    await done;
    expect(shown.map((s) => s.day)).toEqual(['1970-01-03', '1970-01-02', '1970-01-01']);
    expect(p.getPlayDirection()).toBe(0);
  });

  it.each([
    [1, ['2024-06-20']],
    [-1, ['2024-06-20', '2024-06-19', '2024-06-18']],
  ] as const)('with no pick, direction %i starts from today', async (dir, days) => {
    const { p, shown } = player();
    void p.playLoop(dir);
    await vi.advanceTimersByTimeAsync(2500);
    expect(shown.map((s) => s.day)).toEqual(days);
    expect(p.getPlayDirection()).toBe(dir === 1 ? 0 : -1);
  });

  it('restarting shows the current day again and leaves one loop running', async () => {
    const { p, shown } = player();
    p.setPlayDate(new Date(2024, 0, 10));
    void p.playLoop(1);
    await vi.advanceTimersByTimeAsync(1500);
    void p.playLoop(-1);
    await vi.advanceTimersByTimeAsync(2100);
    p.stopPlayback();
    expect(shown.map((s) => [s.day, s.at])).toEqual([
      ['2024-01-10', 0],
      ['2024-01-11', 1000],
      ['2024-01-11', 1500],
      ['2024-01-10', 2500],
      ['2024-01-09', 3500],
    ]);
  });

  it('a stop during a fetch ends the loop when the fetch returns, keeping the day for the next play', async () => {
    const { p, shown, directions } = player(() => 800);
    p.setPlayDate(new Date(2024, 0, 10));
    void p.playLoop(1);
    await vi.advanceTimersByTimeAsync(300);
    p.stopPlayback();
    p.stopPlayback();
    await vi.advanceTimersByTimeAsync(3000);
    expect(shown.map((s) => s.day)).toEqual(['2024-01-10']);
    expect(directions).toEqual([1, 0]);
    expect(dayCacheKey(p.getPlayDate() ?? 0)).toBe('2024-01-10');
  });
});
