import { describe, expect, it } from 'vitest';
import { decayInertia, grabRate, inertiaActive, orbitRotateSpeed, type Velocity } from './grabRate';
import { BASE_MIN_DISTANCE, railMaxFor } from '../runtime/rails';

const DEG = 180 / Math.PI;

describe('grab rate', () => {
  it('turns the globe about 4.2° per viewport-height drag at the closest zoom and 105.7° at full zoom-out', () => {
    const h = 900;
    expect(grabRate(BASE_MIN_DISTANCE, 50, h, 0) * h * DEG).toBeCloseTo(4.2, 1);
    expect(grabRate(railMaxFor(0, 1.6), 50, h, 0) * h * DEG).toBeCloseTo(105.7, 1);
  });

  it('moves the grabbed point by as many pixels as the cursor at the point facing the camera', () => {
    // At altitude a, a pixel spans 2·tan(fov/2)·a/H scene units on the surface below; the globe turns that arc.
    const dist = 9;
    const h = 800;
    const pxPerUnit = h / (2 * Math.tan((25 * Math.PI) / 180) * (dist - 5));
    const arcPerPx = grabRate(dist, 50, h, 0) * 5;
    expect(arcPerPx * pxPerUnit).toBeCloseTo(1, 12);
  });

  it('uses the half-turn turntable rate on the flat map and blends with the morph', () => {
    expect(grabRate(9, 50, 600, 1) * 600).toBeCloseTo(Math.PI, 12);
    const globe = grabRate(9, 50, 600, 0);
    expect(grabRate(9, 50, 600, 0.5)).toBeCloseTo((globe + Math.PI / 600) / 2, 12);
  });

  it('floors the altitude at 0.1 and treats an unknown canvas height as 1 px', () => {
    expect(grabRate(5.01, 50, 100, 0)).toBe(grabRate(5.1, 50, 100, 0));
    expect(grabRate(9, 50, 0, 0)).toBe(grabRate(9, 50, 1, 0));
  });
});

describe('orbit control rotate speed', () => {
  it.each([
    ['pivot tool', 9, 0, true, 0.55],
    ['closest globe zoom clamps to the floor', BASE_MIN_DISTANCE, 0, false, 0.02],
    ['inside the globe clamps to the floor', 4, 0, false, 0.02],
    ['far camera clamps to the ceiling', 60, 0, false, 1.6],
    ['flat map', 9, 1, false, 0.5],
  ])('%s', (_label, dist, m, pivot, expected) => {
    expect(orbitRotateSpeed(dist, 50, m, pivot)).toBeCloseTo(expected, 12);
  });

  it('follows the 1:1 grab rule between the limits', () => {
    expect(orbitRotateSpeed(14, 50, 0, false)).toBeCloseTo((9 * Math.tan((25 * Math.PI) / 180)) / (5 * Math.PI), 12);
  });
});

describe('rotation inertia', () => {
  it('coasts about 83 px over 55 frames after a 10 px release', () => {
    const v: Velocity = { x: 10, y: 0 };
    let travelled = 0;
    let frames = 0;
    while (inertiaActive(v)) {
      travelled += v.x;
      decayInertia(v);
      frames++;
    }
    expect(frames).toBe(55);
    expect(travelled).toBeCloseTo(83.26, 1);
    expect(v).toEqual({ x: 0, y: 0 });
  });

  it('keeps coasting while either component is at or above 0.01 px', () => {
    expect(inertiaActive({ x: 0.005, y: -0.01 })).toBe(true);
    const spent = { x: 0.009, y: -0.009 };
    expect(inertiaActive(spent)).toBe(false);
    expect(spent).toEqual({ x: 0, y: 0 });
  });
});
