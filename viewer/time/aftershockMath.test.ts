import { describe, expect, it } from 'vitest';
import { DAY_MS } from './calendar';
import {
  aftershockGlobeRange,
  aftershockQueryUrl,
  aftershockRadiusKm,
  aftershockWindow,
  applyAftershockCursor,
  revealProgress,
  type RevealTarget,
} from './aftershockMath';

describe('aftershockRadiusKm', () => {
  it.each([
    [5.5, 50],
    [6.0, 50],
    [6.4, 50],
    [6.5, 56],
    [7.0, 100],
    [7.5, 178],
    [8.0, 317],
    [8.5, 564],
    [8.8, 796],
    [8.81, 800],
    [9.5, 800],
  ])('M%f → %i km', (mag, km) => {
    expect(aftershockRadiusKm(mag)).toBe(km);
  });
});

describe('aftershockWindow', () => {
  const main = Date.UTC(2024, 0, 1, 7, 10);
  it.each([
    ['a mainshock 5 hours old ends now, one day', 5 * 3_600_000, 5 * 3_600_000, 1],
    ['a mainshock 40 days old ends 30 days after it', 40 * DAY_MS, 30 * DAY_MS, 30],
    ['a mainshock 10.6 days old rounds to 11 days', 10.6 * DAY_MS, 10.6 * DAY_MS, 11],
  ])('%s', (_name, age, span, days) => {
    const w = aftershockWindow(main, main + age);
    expect(w).toEqual({ startMs: main - 60_000, endMs: main + span, days });
  });

  it('asks for the zone and the window with its keys in order, times as ISO with milliseconds', () => {
    const w = aftershockWindow(main, main + 5 * 3_600_000);
    const url = aftershockQueryUrl({ lat: 38.10049, lon: -122.45, mag: 7, depth: 10, time: main, place: 'x' }, 100, w);
    expect(url).toBe(
      'https://earthquake.usgs.gov/fdsnws/event/1/query?format=geojson&latitude=38.100&longitude=-122.450&maxradiuskm=100' +
        '&starttime=2024-01-01T07%3A09%3A00.000Z&endtime=2024-01-01T12%3A10%3A00.000Z&minmagnitude=2.5&orderby=time-asc&limit=20000',
    );
  });
});

describe('applyAftershockCursor', () => {
  const main = 1_000 * DAY_MS;
  const events = [
    ['mainshock', main],
    ['30 s after', main + 30_000],
    ['2 min after', main + 120_000],
    ['day 3', main + 3 * DAY_MS],
    ['day 30', main + 30 * DAY_MS],
  ] as const;
  const base = [0.9, 0.9, 0.8, 0.9, 0.9];
  const lineBase = [0.35, 0.35, 0.6, 0.35, 0.35];
  const apply = (cursor: number, done: boolean) => {
    const targets: RevealTarget[] = events.map(([, time]) => ({ time, baseOpacity: -1, lineBaseOpacity: -1 }));
    const shown = applyAftershockCursor(targets, base, lineBase, cursor, main, done);
    return { shown, state: targets.map((t) => `${t.baseOpacity}/${t.lineBaseOpacity}`) };
  };

  it.each([
    // At the start: the mainshock's minute shows (highlighted), the rest waits.
    ['start', main, false, 2, ['1/0.7', '1/0.7', '0/0', '0/0', '0/0']],
    ['2 min in', main + 120_000, false, 3, ['1/0.7', '1/0.7', '1/1', '0/0', '0/0']],
    ['day 3 plus a quarter day', main + 3.25 * DAY_MS, false, 4, ['0.9/0.35', '0.9/0.35', '0.8/0.6', '1/0.7', '0/0']],
    ['day 3 plus half a day', main + 3.5 * DAY_MS, false, 4, ['0.9/0.35', '0.9/0.35', '0.8/0.6', '0.9/0.35', '0/0']],
    ['done', main + 30 * DAY_MS, true, 5, ['0.9/0.35', '0.9/0.35', '0.8/0.6', '0.9/0.35', '0.9/0.35']],
  ])('%s', (_name, cursor, done, shown, state) => {
    expect(apply(cursor, done)).toEqual({ shown, state });
  });

  it('reveals the last event only at the end and counts the days', () => {
    const w = aftershockWindow(main, main + 40 * DAY_MS);
    expect(revealProgress(0, main, w)).toEqual({ frac: 0, cursor: main, day: 1 });
    expect(revealProgress(7_500, main, w)).toEqual({ frac: 0.5, cursor: main + 15 * DAY_MS, day: 16 });
    const end = revealProgress(15_000, main, w);
    expect(end).toEqual({ frac: 1, cursor: main + 30 * DAY_MS, day: 30 });
    expect(apply(revealProgress(14_990, main, w).cursor, false).shown).toBe(4);
    expect(apply(end.cursor, false).shown).toBe(5);
  });
});

describe('aftershockGlobeRange', () => {
  it('stops a M6.0 zone at the rail minimum, 45° above the epicentre at a slant of about 0.555', () => {
    const minD = 5 * (1 + 500 / 6371);
    const { dist, slant } = aftershockGlobeRange(aftershockRadiusKm(6.0), 50, minD, 20);
    expect(dist).toBe(minD);
    expect(slant).toBeCloseTo(0.555, 3);
  });

  // 1.6 radii framed by half the field of view, above a globe of radius 5 standing for 6371 km.
  it.each([
    ['M8.5 in a 50° field: 902.4 km / tan 25° = 1935.2 km up', 564, 50, 30, 6.5188],
    ['800 km in a 90° field: 1280 km up, 5 × 7651 / 6371', 800, 90, 30, 6.0046],
    ['800 km in a 50° field: 2745 km up, held at the outer rail', 800, 50, 6, 6],
  ])('frames a great zone from higher up, within the outer rail: %s', (_name, radiusKm, fovDeg, maxD, dist) => {
    expect(aftershockGlobeRange(radiusKm, fovDeg, 5.39, maxD).dist).toBeCloseTo(dist, 4);
  });
});
