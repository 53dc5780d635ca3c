import { describe, expect, it } from 'vitest';
import { depthColor, depthColorBytes, depthColorHex } from './depthColor';
import { magRadius, quakeVisualScaleFor } from './quakeSizing';

describe('depth colour ramp', () => {
  it.each([
    [0, '#ffe066'],
    [70, '#ff8c42'],
    [300, '#ff3b3b'],
    [700, '#7a1fff'],
    [900, '#7a1fff'],
    [-5, '#ffe066'],
    [undefined, '#ffe066'],
    [null, '#ffe066'],
    [Number.NaN, '#ffe066'],
  ])('depth %s km is %s', (depth, hex) => {
    expect(depthColorHex(depth)).toBe(hex);
  });

  it.each([
    [35, [255, 182, 84]],
    // halves round up: 140 + (59 - 140) * 0.5 = 99.5, 66 + (59 - 66) * 0.5 = 62.5
    [185, [255, 100, 63]],
    [500, [189, 45, 157]],
    [10, [255, 212, 97]],
  ])('interpolates each 8-bit channel at %s km', (depth, rgb) => {
    expect(depthColorBytes(depth)).toEqual(rgb);
  });

  it('hands out the 8-bit triple divided by 255', () => {
    expect(depthColor(70)).toEqual({ r: 1, g: 140 / 255, b: 66 / 255 });
  });
});

describe('marker size', () => {
  it.each([
    [0, 0.015],
    [1, 0.024],
    [3, 0.0569],
    [5, 0.1007],
    [7, 0.1522],
    [9, 0.2101],
    [-0.5, 0.015],
    [undefined, 0.015],
  ])('M%s has radius %s', (mag, radius) => {
    expect(magRadius(mag)).toBeCloseTo(radius, 4);
  });

  const base = { sizeScale: 0.1, autoZoom: true, railMin: 5.3924, railMax: 40, baseMinDistance: 5.3924 };
  it.each([
    ['auto off ignores distance', { ...base, autoZoom: false, sizeScale: 1, cameraDistance: 20 }, 1],
    ['no camera yet', { ...base, cameraDistance: null }, 0.1],
    ['closest distance', { ...base, cameraDistance: 5.3924 }, 0.1],
    ['twice the closest distance doubles', { ...base, cameraDistance: 10.7848 }, 0.2],
    ['inside the near rail clamps', { ...base, cameraDistance: 2 }, 0.1],
    ['beyond the far rail clamps', { ...base, cameraDistance: 80 }, (0.1 * 40) / 5.3924],
    ['flat map rail below the reference', { ...base, railMin: 2, cameraDistance: 2 }, (0.1 * 2) / 5.3924],
  ])('%s', (_name, inputs, expected) => {
    expect(quakeVisualScaleFor(inputs)).toBeCloseTo(expected, 9);
  });
});
