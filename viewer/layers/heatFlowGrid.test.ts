import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { describe, expect, it } from 'vitest';
import { decodeHeatFlowGrid, heatFlowColor, heatFlowFromByte, paintHeatFlowGrid } from './heatFlowGrid';

const DATA_DIR = process.env.ORVALIS_DATA_DIR ?? resolve('../shared/data');

describe('heat-flow cell decoding and colours', () => {
  it.each([
    [43, 42.3, [16, 154, 223]],
    [58, 57.1, [106, 212, 218]],
    [79, 77.8, [210, 216, 120]],
    [121, 119.1, [250, 136, 26]],
    [137, 134.8, [247, 110, 23]],
    [254, 250, [220, 38, 38]],
    // At or below the first stop: the first colour.
    [1, 1.0, [30, 58, 138]],
    [20, 19.7, [30, 58, 138]],
  ])('byte %i is %f mW/m², colour %j', (byte, q, rgb) => {
    expect(heatFlowFromByte(byte)).toBeCloseTo(q, 1);
    expect(heatFlowColor(heatFlowFromByte(byte)!)).toEqual(rgb);
  });

  it.each([
    [20, [30, 58, 138]],
    [45, [14, 165, 233]],
    [65, [167, 243, 208]],
    [90, [251, 191, 36]],
    [130, [249, 115, 22]],
    [200, [220, 38, 38]],
  ])('a value exactly at the stop %i takes its colour', (q, rgb) => {
    expect(heatFlowColor(q)).toEqual(rgb);
  });

  it('reads 255 as no data', () => {
    expect(heatFlowFromByte(255)).toBeNull();
  });
});

describe('the embedded grid', () => {
  it('decodes the delivered text to the delivered grid', () => {
    const text = readFileSync(resolve(DATA_DIR, 'heatflow/heatflow_grid.b64'), 'utf8');
    const grid = decodeHeatFlowGrid(`\n  ${text}\n`);
    expect(Buffer.from(grid).equals(readFileSync(resolve(DATA_DIR, 'heatflow/heatflow_grid.bin')))).toBe(true);
    expect([...grid.subarray(0, 3)]).toEqual([79, 79, 79]);
  });

  it.each([
    ['a character outside the alphabet', 'AAAA*AAA'],
    ['a grid of the wrong size', btoa('\u0010'.repeat(64799))],
  ])('rejects %s', (_name, text) => {
    expect(() => decodeHeatFlowGrid(text)).toThrow();
  });

  it('paints data cells at alpha 210 and leaves empty cells transparent', () => {
    const grid = new Uint8Array(64800).fill(255);
    grid[1] = 254;
    const rgba = new Uint8Array(64800 * 4).fill(7);
    paintHeatFlowGrid(grid, rgba);
    expect([...rgba.subarray(0, 8)]).toEqual([0, 0, 0, 0, 220, 38, 38, 210]);
    expect(rgba.subarray(8).every((b) => b === 0)).toBe(true);
  });
});
