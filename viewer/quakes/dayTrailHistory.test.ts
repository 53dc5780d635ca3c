import { afterEach, describe, expect, it } from 'vitest';
import { storeDayTrailLength } from '../runtime/settings';
import type { QuakeFeature } from './quakeFeature';
import {
  pushDayToTrail,
  dayTrailDates,
  dayTrailDayCount,
  dayTrailDays,
  resetDayTrail,
  trimDayTrail,
} from './dayTrailHistory';

const quake = (id: string): QuakeFeature => ({
  type: 'Feature',
  id,
  properties: { mag: 3 },
  geometry: { type: 'Point', coordinates: [0, 0, 10] },
});

const trailFeatures = (): QuakeFeature[] => dayTrailDays().flatMap((d) => d.features);

function pushDays(count: number): void {
  const d = new Date(2024, 0, 1);
  for (let i = 0; i < count; i++) {
    pushDayToTrail(d, [quake(`d${i}a`), quake(`d${i}b`)]);
    d.setDate(d.getDate() + 1);
  }
}

describe('day trail history', () => {
  afterEach(() => {
    resetDayTrail();
    storeDayTrailLength(7);
  });

  it('keeps exactly the last seven of ten pushed days, oldest first, with dates copied', () => {
    pushDays(10);
    expect(dayTrailDayCount()).toBe(7);
    expect(dayTrailDates().map((d) => d.getDate())).toEqual([4, 5, 6, 7, 8, 9, 10]);
    expect(trailFeatures().map((f) => f.id)).toEqual(
      [3, 4, 5, 6, 7, 8, 9].flatMap((i) => [`d${i}a`, `d${i}b`]),
    );
  });

  it.each([
    [7, 3, [8, 9, 10]],
    [5, 9, [6, 7, 8, 9, 10]],
    [3, 0, []],
  ])('trims a %s-day trail to %s days keeping the newest', (pushed, keep, dates) => {
    storeDayTrailLength(10);
    pushDays(10);
    trimDayTrail(pushed);
    trimDayTrail(keep);
    expect(dayTrailDates().map((d) => d.getDate())).toEqual(dates);
  });

  it('holds a day shown again once, at the newest end, as playback turning round shows it', () => {
    pushDays(3);
    // Backward from the 3rd: the 3rd again (a later hour of it), then the 2nd.
    pushDayToTrail(new Date(2024, 0, 3, 15), [quake('d2a'), quake('d2b')]);
    pushDayToTrail(new Date(2024, 0, 2), [quake('d1a'), quake('d1b')]);
    expect(dayTrailDates().map((d) => d.getDate())).toEqual([1, 3, 2]);
    expect(trailFeatures().map((f) => f.id)).toEqual(['d0a', 'd0b', 'd2a', 'd2b', 'd1a', 'd1b']);
  });

  it('follows the day range setting and starts empty after a reset', () => {
    storeDayTrailLength(1);
    pushDays(3);
    expect(trailFeatures().map((f) => f.id)).toEqual(['d2a', 'd2b']);
    resetDayTrail();
    expect([dayTrailDayCount(), trailFeatures().length]).toEqual([0, 0]);
  });
});
