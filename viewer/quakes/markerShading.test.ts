import { describe, expect, it } from 'vitest';
import { connectorShade, facingBrightness, markerShade, pulseClockAt, type Vec3 } from './markerShading';
import { pulsePhase } from './pulseMath';

const IDENTITY = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1];
// Half a turn about +Y, as the globe's spin gives the quake group.
const HALF_TURN = [-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1];
const view = (overrides: Partial<Parameters<typeof facingBrightness>[2]> = {}) => ({
  modelMatrix: IDENTITY,
  cameraPosition: [0, 0, 16] as Vec3,
  morph: 0,
  backMin: 0.1,
  ...overrides,
});
const FLAT_POINT: Vec3 = [3, 1, -0.5];

describe('facing brightness', () => {
  it.each([
    ['facing the camera', [0, 0, 5], view(), 1],
    ['behind the globe', [0, 0, -5], view(), 0.1],
    ['deep but on the near side', [0, 0, 2.3], view(), 1],
    ['on the horizon, half-way across the band', [5, 0, 0], view({ cameraPosition: [0, 0, 1e9] }), 0.55],
    ['far side turned to the camera by the group', [0, 0, -5], view({ modelMatrix: HALF_TURN }), 1],
    ['far side of the globe, map fully unrolled', [0, 0, -5], view({ morph: 1 }), 1],
    ['map turned away by the group', [0, 0, -5], view({ morph: 1, modelMatrix: HALF_TURN }), 0.1],
  ] as const)('%s', (_name, sphere, u, expected) => {
    expect(facingBrightness(sphere as unknown as Vec3, FLAT_POINT, u)).toBeCloseTo(expected, 6);
  });

  it('stays finite for a point at the centre of the map', () => {
    expect(facingBrightness([0, 0, 5], [0, 0, 0], view({ morph: 1 }))).toBeCloseTo(1, 6);
  });
});

describe('marker and connector shade', () => {
  const yellow: Vec3 = [1, 224 / 255, 102 / 255];
  // Depth 0: travel share 0.15; the spark peaks at 12 % of its window of 0.15 × 0.45.
  const peak = 0.15 * 0.45 * 0.12;

  it.each([
    ['near, at the spark peak', [0, 0, 5], 0.15, peak, 1, 0.55],
    ['far, at the spark peak: flashed, then dimmed', [0, 0, -5], 0.15, peak, 0.1, 0.55],
    ['near, after the spark', [0, 0, 5], 0.15, 0.5, 1, 0],
    ['not fresh, at phase 0', [0, 0, 5], -1, 0, 1, 0],
  ] as const)('%s', (_name, sphere, travel, phase, brightness, flash) => {
    const shade = markerShade(sphere as unknown as Vec3, FLAT_POINT, yellow, 0.9, { phaseOffset: 0.25, travel }, {
      ...view(),
      layerOpacity: 0.5,
      pulseClock: (phase - 0.25 + 1) % 1,
    });
    shade.color.forEach((c, k) => expect(c).toBeCloseTo((yellow[k] + (1 - yellow[k]) * flash) * brightness, 5));
    expect(shade.alpha).toBeCloseTo(0.9 * brightness * 0.5, 6);
  });

  it('dims a connector with its hypocentre and never flashes it', () => {
    const shade = connectorShade([0, 0, -3], FLAT_POINT, yellow, 0.35, { ...view(), layerOpacity: 1 });
    expect(shade.color).toEqual(yellow.map((c) => c * 0.1));
    expect(shade.alpha).toBeCloseTo(0.035, 6);
  });

  it('keeps the pulse clock in step with every pulse phase, hours into a session', () => {
    for (const now of [0, 1234.5, 3_600_000 * 7 + 17, 86_400_000 * 3 + 4000]) {
      for (const offset of [0, 0.3, 0.99]) expect((pulseClockAt(now) + offset) % 1).toBeCloseTo(pulsePhase(now, offset), 9);
    }
  });
});
