import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { describe, expect, it } from 'vitest';
import { readSlabRegions, triangulateSlabRegion, type SlabRegion } from './slabGrid';

const DATA_DIR = process.env.ORVALIS_DATA_DIR ?? resolve('../shared/data');

interface FixtureRegion {
  code: string;
  lon0: number;
  lat0: number;
  step: number;
  nx: number;
  ny: number;
  depths: number[];
}

function slabFile(regions: FixtureRegion[]): ArrayBuffer {
  const size = 2 + regions.reduce((n, r) => n + 20 + 2 * r.nx * r.ny, 0);
  const view = new DataView(new ArrayBuffer(size));
  view.setUint16(0, regions.length, true);
  let o = 2;
  for (const r of regions) {
    for (let k = 0; k < 3; k++) view.setUint8(o + k, r.code.charCodeAt(k));
    view.setFloat32(o + 4, r.lon0, true);
    view.setFloat32(o + 8, r.lat0, true);
    view.setFloat32(o + 12, r.step, true);
    view.setUint16(o + 16, r.nx, true);
    view.setUint16(o + 18, r.ny, true);
    o += 20;
    r.depths.forEach((d, k) => view.setUint16(o + 2 * k, d, true));
    o += 2 * r.nx * r.ny;
  }
  return view.buffer;
}

function region(depths: number[], nx: number, ny: number, lon0 = 10): SlabRegion {
  return readSlabRegions(slabFile([{ code: 'tst', lon0, lat0: -5, step: 0.2, nx, ny, depths }]))[0];
}

function triangles(sheet: ReturnType<typeof triangulateSlabRegion>): number[][] {
  if (!sheet) return [];
  const out: number[][] = [];
  for (let k = 0; k < sheet.index.length; k += 3) out.push([...sheet.index.subarray(k, k + 3)]);
  return out;
}

describe('slab grid triangulation', () => {
  // Grid points, row 0 south: a b / c e with vertices numbered row by row from the south-west.
  it.each([
    ['all four corners', [10, 20, 30, 40], [[0, 1, 3], [0, 3, 2]]],
    ['only a, b, e', [10, 20, 0, 40], [[0, 1, 2]]],
    ['only a, e, c', [10, 0, 30, 40], [[0, 2, 1]]],
    ['only b, c, e (a missing)', [0, 20, 30, 40], []],
    ['two corners', [10, 0, 0, 40], []],
  ])('a cell with %s', (_name, depths, expected) => {
    expect(triangles(triangulateSlabRegion(region(depths, 2, 2)))).toEqual(expected);
  });

  it('places each vertex at its grid point, depth in km, and skips points outside the slab', () => {
    const sheet = triangulateSlabRegion(region([86, 0, 30, 7000, 5, 12], 3, 2, 200));
    expect(sheet).not.toBeNull();
    expect([...sheet!.depthKm]).toEqual([8.6, 3, 700, 0.5, 1.2]);
    // 200° east is 160° west; the second row lies one step north.
    expect(sheet!.lon[0]).toBeCloseTo(-160, 5);
    expect(sheet!.lon[1]).toBeCloseTo(-159.6, 5);
    expect(sheet!.lat[2]).toBeCloseTo(-4.8, 5);
    // The missing point (south row, middle) takes out the three triangles that use it, not the fourth.
    expect(triangles(sheet)).toEqual([[0, 3, 2]]);
  });

  it('skips the cell that straddles 180° but keeps its neighbours', () => {
    // Columns at 179.7, 179.9, then 180.1 and 180.3, which wrap to −179.9 and −179.7.
    const sheet = triangulateSlabRegion(region(Array(8).fill(50), 4, 2, 179.7));
    const cellsWithTriangles = new Set(triangles(sheet).map((t) => Math.min(...t)));
    expect(triangles(sheet)).toHaveLength(4);
    expect(cellsWithTriangles).toEqual(new Set([0, 2]));
  });

  it('gives no sheet for a region without triangles', () => {
    expect(triangulateSlabRegion(region([10, 0, 0, 10], 2, 2))).toBeNull();
  });
});

describe('slab file reader', () => {
  const good = slabFile([
    { code: 'one', lon0: 10, lat0: 0, step: 0.2, nx: 2, ny: 2, depths: [1, 2, 3, 4] },
    { code: 'two', lon0: 20, lat0: 1, step: 0.2, nx: 3, ny: 1, depths: [5, 6, 7] },
  ]);

  it('reads regions back to back', () => {
    const regions = readSlabRegions(good);
    expect(regions.map((r) => [r.code, r.nx, r.ny, [...r.depths]])).toEqual([
      ['one', 2, 2, [1, 2, 3, 4]],
      ['two', 3, 1, [5, 6, 7]],
    ]);
  });

  it.each([
    ['no count', 1],
    ['a header cut short', 2 + 28 + 10],
    ['a depth grid cut short', good.byteLength - 1],
  ])('rejects a file with %s', (_name, length) => {
    expect(() => readSlabRegions(good.slice(0, length))).toThrow(/ends inside/);
  });

  it('rejects bytes after the last region', () => {
    const longer = new Uint8Array(good.byteLength + 2);
    longer.set(new Uint8Array(good));
    expect(() => readSlabRegions(longer.buffer)).toThrow(/after its last region/);
  });
});

describe('the delivered slab file', () => {
  const bytes = readFileSync(resolve(DATA_DIR, 'slab2/slab2.bin'));
  const regions = readSlabRegions(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength));

  it('holds 27 regions, 57,644 points and 108,014 triangles', () => {
    expect(regions.map((r) => r.code).join(' ')).toBe(
      'alu cal cam car cas cot hal hel him hin izu ker kur mak man mue pam phi png puy ryu sam sco sol sul sum van',
    );
    const points = regions.reduce((n, r) => n + r.depths.filter((d) => d !== 0).length, 0);
    const triangleCount = regions.reduce((n, r) => n + (triangulateSlabRegion(r)?.index.length ?? 0) / 3, 0);
    expect(points).toBe(57644);
    expect(triangleCount).toBe(108014);
  });

  it('reads the first record as laid out', () => {
    const alu = regions[0];
    expect([alu.lon0, alu.lat0, alu.nx, alu.ny]).toEqual([161, 45, 326, 116]);
    expect(alu.step).toBe(Math.fround(0.2));
    const first = alu.depths.findIndex((d) => d !== 0);
    expect([Math.floor(first / alu.nx), first % alu.nx, alu.depths[first]]).toEqual([27, 95, 86]);
  });
});
