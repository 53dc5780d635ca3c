import { describe, expect, it } from 'vitest';
import { equatorRadiusY, needleOpacity, needleScale, readCompass, type CompassDial } from './compassReadout';

const dial = (): CompassDial => ({ angle: NaN, squash: NaN, rawSquash: NaN, toward: NaN });

describe('compass readout', () => {
  it('shows an upright, full-length needle and a hairline equator when north is straight up (flat map)', () => {
    const d = readCompass(0, 1, 0, dial());
    expect([d.angle, d.squash, d.toward]).toEqual([0, 1, 0]);
    expect(needleScale(d.squash)).toBe(1);
    expect(equatorRadiusY(d.rawSquash)).toBe('0.40');
    expect(needleOpacity(d.toward)).toBe(1);
  });

  it.each([
    ['axis tipped right', Math.sin(0.3), Math.cos(0.3), 0, 17.2, 1],
    ['axis pointing down-left', -0.6, -0.8, 0, -143.1, 1],
    ['pole toward the viewer, foreshortened', 0, 0.6, 0.8, 0, 0.6],
    ['pole away from the viewer', 0, 0.6, -0.8, 0, 0.6],
  ])('%s', (_label, ax, ay, az, angle, squash) => {
    const d = readCompass(ax, ay, az, dial());
    expect(d.angle).toBe(angle);
    expect(d.squash).toBe(squash);
    expect(d.toward).toBe(az);
  });

  it('rounds the angle to 0.1° and the squash to 0.01, keeping the raw squash for the equator', () => {
    const d = readCompass(0.123456, 0.456789, 0, dial());
    expect(d.angle).toBe(15.1);
    expect(d.squash).toBe(0.47);
    expect(d.rawSquash).toBeCloseTo(Math.hypot(0.123456, 0.456789), 12);
    expect(equatorRadiusY(d.rawSquash)).toBe((9 * Math.sqrt(1 - d.rawSquash ** 2)).toFixed(2));
  });

  it('keeps a needle stub end-on, a full equator, and dims a far-side pole', () => {
    const d = readCompass(0, 0.001, -1, dial());
    expect(needleScale(d.squash)).toBe(0.18);
    expect(equatorRadiusY(d.rawSquash)).toBe('9.00');
    expect(needleOpacity(d.toward)).toBe(0.45);
  });
});
