// Geometry of the map lines as plain numbers: segment lists for morphing polylines, the graticule's
// lines, walking GeoJSON geometries, and the coastline detail-level choice.
import { FLAT_W, flatXYZ, surfaceXYZ } from './projection';

export type LonLat = readonly [number, number] | readonly number[];

export interface SegmentPoints {
  /** x, y, z per segment end on the globe. */
  sphere: Float32Array;
  /** x, y, z per segment end on the flat map, parallel to sphere. */
  flat: Float32Array;
  segments: number;
}

/**
 * Line segments for one polyline of [longitude, latitude] pairs. A closed ring joins its last point to
 * the first. A segment crossing the antimeridian collapses to its start point on the map, so it
 * shrinks to nothing as the map unrolls instead of streaking across it.
 */
export function polylineSegments(coords: readonly LonLat[], closed: boolean, heightFactor: number): SegmentPoints {
  const n = coords.length;
  const segments = n < 2 ? 0 : closed ? n : n - 1;
  const sphere = new Float32Array(segments * 6);
  const flat = new Float32Array(segments * 6);
  const sph = coords.map(([lon, lat]) => surfaceXYZ(lat, lon, heightFactor));
  const map = coords.map(([lon, lat]) => flatXYZ(lat, lon, 0, heightFactor));
  for (let s = 0; s < segments; s++) {
    const a = s;
    const b = (s + 1) % n;
    sphere.set(sph[a], s * 6);
    sphere.set(sph[b], s * 6 + 3);
    const crosses = Math.abs(map[b][0] - map[a][0]) > FLAT_W / 2;
    flat.set(map[a], s * 6);
    flat.set(crosses ? map[a] : map[b], s * 6 + 3);
  }
  return { sphere, flat, segments };
}

export interface PolylineSpec {
  coords: readonly LonLat[];
  closed: boolean;
}

/** The segments of many polylines in one list, so a whole layer is a single draw. */
export function mergedPolylineSegments(lines: readonly PolylineSpec[], heightFactor: number): SegmentPoints {
  const parts = lines.map((l) => polylineSegments(l.coords, l.closed, heightFactor));
  const segments = parts.reduce((n, p) => n + p.segments, 0);
  const sphere = new Float32Array(segments * 6);
  const flat = new Float32Array(segments * 6);
  let offset = 0;
  for (const p of parts) {
    sphere.set(p.sphere, offset);
    flat.set(p.flat, offset);
    offset += p.sphere.length;
  }
  return { sphere, flat, segments };
}

interface GeoGeometry {
  type?: unknown;
  coordinates?: unknown;
  geometries?: unknown;
}

type Polyline = LonLat[];

function asGeometry(g: unknown): GeoGeometry | null {
  return g !== null && typeof g === 'object' ? (g as GeoGeometry) : null;
}

function lists(value: unknown): unknown[] {
  return Array.isArray(value) ? value : [];
}

/** Every ring of a Polygon or MultiPolygon; recurses into GeometryCollection. */
export function eachRing(geometry: unknown, cb: (ring: Polyline) => void): void {
  const g = asGeometry(geometry);
  if (!g) return;
  if (g.type === 'Polygon') for (const ring of lists(g.coordinates)) cb(ring as Polyline);
  else if (g.type === 'MultiPolygon') for (const poly of lists(g.coordinates)) for (const ring of lists(poly)) cb(ring as Polyline);
  else if (g.type === 'GeometryCollection') for (const child of lists(g.geometries)) eachRing(child, cb);
}

/** Every line of a LineString or MultiLineString; recurses into GeometryCollection. */
export function eachLine(geometry: unknown, cb: (line: Polyline) => void): void {
  const g = asGeometry(geometry);
  if (!g) return;
  if (g.type === 'LineString') cb(lists(g.coordinates) as Polyline);
  else if (g.type === 'MultiLineString') for (const line of lists(g.coordinates)) cb(line as Polyline);
  else if (g.type === 'GeometryCollection') for (const child of lists(g.geometries)) eachLine(child, cb);
}

/** Meridians every 10° sampled every 2°, parallels every 10° sampled every 2°, as open lines. */
export function graticuleLines(): Polyline[] {
  const lines: Polyline[] = [];
  for (let lon = -180; lon <= 170; lon += 10) {
    const line: Polyline = [];
    for (let lat = -90; lat <= 90; lat += 2) line.push([lon, lat]);
    lines.push(line);
  }
  for (let lat = -80; lat <= 80; lat += 10) {
    const line: Polyline = [];
    for (let lon = -180; lon <= 180; lon += 2) line.push([lon, lat]);
    lines.push(line);
  }
  return lines;
}

export type CoastLevelState = 'idle' | 'loading' | 'ready' | 'failed';

export interface CoastLevelThresholds {
  /** Altitude (globe radii above the surface) below which the level is wanted. */
  showBelow: number;
  /** Altitude above which a shown level is given up. */
  hideAbove: number;
}

/**
 * The finest level the altitude calls for. Thresholds differ by direction so the swap does not
 * flicker when the camera hovers at a boundary; level 0 always qualifies.
 */
export function wantedCoastLevel(alt: number, shown: number, levels: readonly CoastLevelThresholds[]): number {
  for (let i = levels.length - 1; i > 0; i--) {
    const threshold = i <= shown ? levels[i].hideAbove : levels[i].showBelow;
    if (alt < threshold) return i;
  }
  return 0;
}

/**
 * The level to draw: the coarse level carries a running projection transition, and while a finer
 * level is not ready the finest one already in hand stays up.
 */
export function coastLevelToShow(wanted: number, morphRunning: boolean, states: readonly CoastLevelState[]): number {
  let level = morphRunning ? 0 : wanted;
  while (level > 0 && states[level] !== 'ready') level--;
  return level;
}
