import { afterEach, describe, expect, it } from 'vitest';
import {
  CORE_RADIUS_STYLISED,
  distanceAtZoomFraction,
  easeMorph,
  effectiveBackMinBrightnessFor,
  effectiveRotationSpeedFor,
  FLAT_DEPTH_BASE,
  flatXYZ,
  INNER_CORE_RADIUS,
  latLonDepthToXYZ,
  MIN_QUAKE_RADIUS_REAL,
  mobileCameraDistance,
  OUTER_CORE_RADIUS,
  setDepthScaleConstants,
  stepMorphValue,
  surfaceXYZ,
  uvToFlatXYZ,
  zoomFraction,
} from './projection';
import * as projection from './projection';

const radius = ([x, y, z]: number[]) => Math.hypot(x, y, z);

function expectXYZ(actual: number[], expected: number[]): void {
  actual.forEach((v, i) => expect(v).toBeCloseTo(expected[i], 6));
}

afterEach(() => {
  setDepthScaleConstants('exaggerated');
});

describe('derived constants', () => {
  it.each([
    ['MIN_QUAKE_RADIUS_REAL', MIN_QUAKE_RADIUS_REAL, 4.450636],
    ['CORE_RADIUS_STYLISED', CORE_RADIUS_STYLISED, 2.025],
    ['OUTER_CORE_RADIUS', OUTER_CORE_RADIUS, 2.731125],
    ['INNER_CORE_RADIUS', INNER_CORE_RADIUS, 0.958248],
    ['FLAT_DEPTH_BASE', FLAT_DEPTH_BASE, 2.75],
  ])('%s', (_name, value, expected) => {
    expect(value).toBeCloseTo(expected, 6);
  });
});

describe('hypocentre on the globe', () => {
  it.each([
    ['lat 0, lon 0 points to +X', 0, 0, 0, [5, 0, 0]],
    ['north pole is +Y', 90, 0, 0, [0, 5, 0]],
    ['90° W points to +Z', 0, -90, 0, [0, 0, 5]],
    ['90° E points to −Z', 0, 90, 0, [0, 0, -5]],
    ['180° points to −X', 0, 180, 0, [-5, 0, 0]],
  ])('%s', (_name, lat, lon, depth, expected) => {
    expectXYZ(latLonDepthToXYZ(lat, lon, depth), expected);
  });

  it.each([
    ['above sea level sits on the surface', -3, 5],
    ['missing depth sits on the surface', null, 5],
    ['NaN depth sits on the surface', Number.NaN, 5],
    ['350 km is half way down at exaggerated scale', 350, 3.625],
    ['800 km sits at the 700 km radius', 800, 2.25],
  ])('%s', (_name, depth, r) => {
    expect(radius(latLonDepthToXYZ(12, 34, depth as number | null))).toBeCloseTo(r, 6);
  });

  it('follows the depth scale: 700 km at true scale lies at 4.450636, flat z −0.549364', () => {
    expect(setDepthScaleConstants('real')).toBe(true);
    expect(setDepthScaleConstants('real')).toBe(false);
    expect(projection.MIN_QUAKE_RADIUS).toBeCloseTo(4.450636, 6);
    expect(projection.FLAT_DEPTH).toBeCloseTo(0.549364, 6);
    expect(radius(latLonDepthToXYZ(-20, 170, 700))).toBeCloseTo(4.450636, 6);
    expect(flatXYZ(-20, 170, 700)[2]).toBeCloseTo(-0.549364, 6);
    expect(setDepthScaleConstants('anything else')).toBe(true);
    expect(projection.MIN_QUAKE_RADIUS).toBe(2.25);
  });

  it('surface points float at 5 × height factor, 1.003 by default', () => {
    expect(radius(surfaceXYZ(40, -120))).toBeCloseTo(5.015, 6);
    expect(radius(surfaceXYZ(40, -120, 1.002))).toBeCloseTo(5.01, 6);
  });
});

describe('flat map', () => {
  it.each([
    ['origin of the map face', 0, 0, 0, 1, [0, 0, 0]],
    ['lon 180 stays on the east edge', 0, 180, 0, 1, [10, 0, 0]],
    ['lon −180 is the west edge', 0, -180, 0, 1, [-10, 0, 0]],
    ['lon 190 wraps to −170', 0, 190, 0, 1, [-9.444444, 0, 0]],
    ['lon −190 wraps to 170', 0, -190, 0, 1, [9.444444, 0, 0]],
    ['lat 95 clamps to the top edge', 95, 0, 0, 1, [0, 5, 0]],
    ['lat −91 clamps to the bottom edge', -91, 0, 0, 1, [0, -5, 0]],
    ['700 km reaches the back at exaggerated scale', 0, 0, 700, 1, [0, 0, -2.75]],
    ['height factor lifts toward the viewer', 45, 90, 0, 1.005, [5, 2.5, 0.025]],
  ])('%s', (_name, lat, lon, depth, h, expected) => {
    expectXYZ(flatXYZ(lat, lon, depth, h), expected);
  });

  it('unrolls sphere texture coordinates onto the face, clamping the pole rows', () => {
    expectXYZ(uvToFlatXYZ(0, 0.5), [-10, 0, 0]);
    expectXYZ(uvToFlatXYZ(1, 0.5), [10, 0, 0]);
    expectXYZ(uvToFlatXYZ(1.0052, 1), [10, 5, 0]);
    expectXYZ(uvToFlatXYZ(0.75, 0.25), [5, -2.5, 0]);
  });

  it('is in register with the globe: uv angles give the same place as the surface point', () => {
    // SphereGeometry vertex for (u, v): x = −cos(2πu)·sin(π(1−v)), y = cos(π(1−v)), z = sin(2πu)·sin(π(1−v)).
    const u = 0.3;
    const v = 0.7;
    const sphere = [-Math.cos(2 * Math.PI * u) * Math.sin(Math.PI * (1 - v)), Math.cos(Math.PI * (1 - v)), Math.sin(2 * Math.PI * u) * Math.sin(Math.PI * (1 - v))].map((c) => c * 5);
    const lon = u * 360 - 180;
    const lat = v * 180 - 90;
    expectXYZ(surfaceXYZ(lat, lon, 1), sphere);
    expectXYZ(uvToFlatXYZ(u, v), flatXYZ(lat, lon, 0, 1));
  });
});

describe('morph timing and easing', () => {
  it('eases by smoothstep', () => {
    expect([0, 0.25, 0.5, 1].map(easeMorph)).toEqual([0, 0.15625, 0.5, 1]);
  });

  it('moves linearly, a full transition in 0.9 s, and snaps at the end', () => {
    let v = 0;
    const frames: number[] = [];
    for (let i = 0; i < 10; i++) frames.push((v = stepMorphValue(v, 1, 0.1)));
    expect(frames[0]).toBeCloseTo(1 / 9, 9);
    expect(frames[7]).toBeCloseTo(8 / 9, 9);
    expect(frames[8]).toBe(1);
    expect(frames[9]).toBe(1);
  });

  it('reverses from wherever it is when the target flips mid-way', () => {
    const half = stepMorphValue(stepMorphValue(0, 1, 0.3), 1, 0.15);
    expect(half).toBeCloseTo(0.5, 9);
    expect(stepMorphValue(half, 0, 0.45)).toBe(0);
  });
});

describe('zoom fraction', () => {
  it.each([
    ['inside the rail', 10, 5, 25, 0.25],
    ['below the rail clamps to 0', 2, 5, 25, 0],
    ['beyond the rail clamps to 1', 40, 5, 25, 1],
    ['an empty rail is 0', 10, 5, 5, 0],
    ['an inverted rail is 0', 10, 25, 5, 0],
  ])('%s', (_name, d, min, max, expected) => {
    expect(zoomFraction(d, min, max)).toBeCloseTo(expected, 9);
  });

  it('round-trips through a different rail, keeping the fraction', () => {
    const f = zoomFraction(12, 5.3924, 30);
    expect(zoomFraction(distanceAtZoomFraction(f, 2, 24), 2, 24)).toBeCloseTo(f, 9);
  });
});

describe('globe-only settings follow the morph', () => {
  it.each([
    [0, 0.2, 0.1, 0.2, 0.1],
    [0.5, 0.2, 0.1, 0.1, 0.55],
    [1, 0.2, 0.1, 0, 1],
  ])('at morph %s', (m, speed, back, expectedSpeed, expectedBack) => {
    expect(effectiveRotationSpeedFor(speed, m)).toBeCloseTo(expectedSpeed, 9);
    expect(effectiveBackMinBrightnessFor(back, m)).toBeCloseTo(expectedBack, 9);
  });
});

describe('narrow-window camera', () => {
  it('fits the globe to the width, then pulls in', () => {
    const d = mobileCameraDistance(50, 0.5);
    expect(d).toBeCloseTo((0.55 * 5) / (0.48 * Math.tan((25 * Math.PI) / 180) * 0.5), 9);
    expect(d).toBeCloseTo(24.5726, 3);
  });
});
