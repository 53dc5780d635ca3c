import { describe, expect, it } from 'vitest';
import { coastLevelToShow, eachLine, eachRing, graticuleLines, mergedPolylineSegments, polylineSegments, wantedCoastLevel, type CoastLevelState } from './geoLines';

const LEVELS = [
  { showBelow: Infinity, hideAbove: Infinity },
  { showBelow: 1.2, hideAbove: 1.5 },
  { showBelow: 0.35, hideAbove: 0.45 },
];

describe('morphing polyline segments', () => {
  it('counts n segments for a closed ring and n − 1 for an open line', () => {
    const pts = [[0, 0], [10, 0], [10, 10]];
    expect(polylineSegments(pts, true, 1.003).segments).toBe(3);
    expect(polylineSegments(pts, false, 1.003).segments).toBe(2);
    expect(polylineSegments([[0, 0]], false, 1.003).segments).toBe(0);
  });

  it('joins the last point of a closed ring to the first', () => {
    const { sphere, flat } = polylineSegments([[0, 0], [90, 0], [0, 45]], true, 1);
    // Third segment: (0, 45) → (0, 0).
    expect(Array.from(flat.slice(12, 18)).map((v) => +v.toFixed(4))).toEqual([0, 2.5, 0, 0, 0, 0]);
    expect(sphere[15]).toBeCloseTo(5, 5);
  });

  it('collapses a segment crossing the antimeridian on the map but keeps it on the globe', () => {
    const { sphere, flat } = polylineSegments([[170, 10], [-170, 12], [-160, 12]], false, 1.003);
    const first = Array.from(flat.slice(0, 6));
    expect(first.slice(3)).toEqual(first.slice(0, 3));
    expect(Math.hypot(sphere[3] - sphere[0], sphere[4] - sphere[1], sphere[5] - sphere[2])).toBeGreaterThan(1);
    // The next segment is ordinary.
    expect(flat[9] - flat[6]).toBeCloseTo(20 * 10 / 360, 5);
  });

  it('merges many polylines into one list, each keeping its own closing segment', () => {
    const ring = [[0, 0], [10, 0], [10, 10]];
    const line = [[20, 20], [30, 20]];
    const merged = mergedPolylineSegments([{ coords: ring, closed: true }, { coords: line, closed: false }, { coords: [[1, 1]], closed: false }], 1.003);
    const a = polylineSegments(ring, true, 1.003);
    const b = polylineSegments(line, false, 1.003);
    expect(merged.segments).toBe(4);
    expect(Array.from(merged.sphere)).toEqual([...a.sphere, ...b.sphere]);
    expect(Array.from(merged.flat)).toEqual([...a.flat, ...b.flat]);
  });

  it('keeps a segment ending exactly on the east edge', () => {
    const { flat } = polylineSegments([[175, 0], [180, 0]], false, 1);
    expect(flat[3]).toBeCloseTo(10, 6);
  });
});

describe('walking GeoJSON', () => {
  const collection = {
    type: 'GeometryCollection',
    geometries: [
      { type: 'Polygon', coordinates: [[[0, 0], [1, 0], [1, 1]], [[0.2, 0.2], [0.3, 0.2], [0.3, 0.3]]] },
      { type: 'MultiPolygon', coordinates: [[[[5, 5], [6, 5], [6, 6]]], [[[7, 7], [8, 7], [8, 8]]]] },
      { type: 'LineString', coordinates: [[0, 0], [3, 3]] },
      { type: 'MultiLineString', coordinates: [[[1, 1], [2, 2]], [[4, 4], [5, 5]]] },
      { type: 'Point', coordinates: [9, 9] },
      { type: 'GeometryCollection', geometries: [{ type: 'LineString', coordinates: [[7, 7], [8, 8]] }] },
    ],
  };

  it('yields every ring of polygons, recursing into collections', () => {
    const rings: unknown[] = [];
    eachRing(collection, (r) => rings.push(r[0]));
    expect(rings).toEqual([[0, 0], [0.2, 0.2], [5, 5], [7, 7]]);
  });

  it('yields every line of line strings, recursing into collections', () => {
    const lines: unknown[] = [];
    eachLine(collection, (l) => lines.push(l[0]));
    expect(lines).toEqual([[0, 0], [1, 1], [4, 4], [7, 7]]);
  });

  it.each([null, undefined, 42, { type: 'Point' }, { type: 'Polygon' }, { type: 'GeometryCollection' }])(
    'yields nothing for %j',
    (g) => {
      const seen: unknown[] = [];
      eachRing(g, (r) => seen.push(r));
      eachLine(g, (l) => seen.push(l));
      expect(seen).toEqual([]);
    },
  );
});

describe('graticule', () => {
  it('has 36 meridians of 91 points and 17 parallels of 181 points', () => {
    const lines = graticuleLines();
    expect(lines).toHaveLength(53);
    expect(lines.slice(0, 36).every((l) => l.length === 91)).toBe(true);
    expect(lines.slice(36).every((l) => l.length === 181)).toBe(true);
    expect(lines[35][0]).toEqual([170, -90]);
    expect(lines[36][0]).toEqual([-180, -80]);
    expect(lines[52][180]).toEqual([180, 80]);
  });
});

describe('coastline level of detail', () => {
  it.each([
    ['far away shows the base level', 3, 0, 0],
    ['1.19 radii asks for level 1', 1.19, 0, 1],
    ['between thresholds keeps level 1 once shown', 1.4, 1, 1],
    ['between thresholds does not switch level 1 on', 1.4, 0, 0],
    ['above 1.5 gives level 1 up', 1.51, 1, 0],
    ['0.34 radii asks for level 2', 0.34, 1, 2],
    ['0.4 keeps level 2 once shown', 0.4, 2, 2],
    ['0.4 stays on level 1 when coming from above', 0.4, 1, 1],
    ['0.5 drops from level 2 to level 1', 0.5, 2, 1],
  ])('%s', (_name, alt, shown, expected) => {
    expect(wantedCoastLevel(alt, shown, LEVELS)).toBe(expected);
  });

  it.each<[string, number, boolean, CoastLevelState[], number]>([
    ['ready level is shown', 2, false, ['ready', 'ready', 'ready'], 2],
    ['a running morph carries level 0', 2, true, ['ready', 'ready', 'ready'], 0],
    ['while level 2 loads, level 1 stays up', 2, false, ['ready', 'ready', 'loading'], 1],
    ['a failed level falls back to the coarser one', 2, false, ['ready', 'failed', 'failed'], 0],
    ['level 0 is shown even before it is ready', 0, false, ['loading', 'idle', 'idle'], 0],
  ])('%s', (_name, wanted, morphing, states, expected) => {
    expect(coastLevelToShow(wanted, morphing, states)).toBe(expected);
  });
});
