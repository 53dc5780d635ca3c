// The one record every earthquake travels in, whatever catalogue it came from: a GeoJSON point
// feature in the USGS shape. The reading rules below are the only place that decides what a missing
// or odd value means, so filtering, sizing, sorting and placing all agree.

export interface QuakeProperties {
  mag?: number | null;
  place?: string | null;
  /** Origin time, milliseconds since the epoch (UTC). */
  time?: number | null;
  updated?: number | null;
  url?: string | null;
  /** Set only on supplemental events ("EMSC"). */
  source?: string;
  /** Catalogue fields that only exports read: magnitude type, network, event type, review status. */
  magType?: string;
  net?: string;
  type?: string;
  status?: string;
}

// The catalogue fields kept beside the drawn ones, for the files a set is saved in.
const KEPT_TEXT_FIELDS = ['magType', 'net', 'type', 'status'] as const;

export interface QuakeFeature {
  type: 'Feature';
  id?: string;
  properties: QuakeProperties;
  geometry: {
    type: 'Point';
    /** [longitude °E, latitude °N, depth km (positive downward)]. */
    coordinates: number[];
  };
}

/** Deepest placement: the scene's depth axis ends here, so deeper reports sit at the bottom. */
export const PLACED_DEPTH_LIMIT_KM = 700;

function finiteOr(value: unknown, fallback: number): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : fallback;
}

/** Magnitude; a missing value counts as 0 everywhere. */
export function quakeMag(f: QuakeFeature): number {
  return finiteOr(f.properties.mag, 0);
}

/** Whether the feature carries a real magnitude (statistics count only those). */
export function hasMag(f: QuakeFeature): boolean {
  return typeof f.properties.mag === 'number' && Number.isFinite(f.properties.mag);
}

/** Origin time in ms; a missing time counts as 0 where a number is needed. */
export function quakeTime(f: QuakeFeature): number {
  return finiteOr(f.properties.time, 0);
}

export function quakeLon(f: QuakeFeature): number {
  return finiteOr(f.geometry.coordinates[0], 0);
}

export function quakeLat(f: QuakeFeature): number {
  return finiteOr(f.geometry.coordinates[1], 0);
}

/** Reported depth in km; missing or negative (above sea level) reads as 0. */
export function quakeDepthKm(f: QuakeFeature): number {
  return Math.max(0, finiteOr(f.geometry.coordinates[2], 0));
}

/** Depth used to place and colour a marker: as reported, but never below the scene's deepest level. */
export function placedDepthKm(f: QuakeFeature): number {
  return Math.min(PLACED_DEPTH_LIMIT_KM, quakeDepthKm(f));
}

/** Place text, or null when the catalogue gave none (callers print their own "unknown" text). */
export function quakePlace(f: QuakeFeature): string | null {
  const place = f.properties.place;
  return typeof place === 'string' && place.trim() !== '' ? place : null;
}

/**
 * Whether a service answer's element can travel as a quake: an object with properties and a point
 * with numeric longitude and latitude. Anything else would have no place on the globe.
 */
export function isQuakeFeature(value: unknown): value is QuakeFeature {
  if (value === null || typeof value !== 'object') return false;
  const { properties, geometry } = value as { properties?: unknown; geometry?: unknown };
  if (properties === null || typeof properties !== 'object') return false;
  if (geometry === null || typeof geometry !== 'object') return false;
  const coordinates = (geometry as { coordinates?: unknown }).coordinates;
  return (
    Array.isArray(coordinates) &&
    typeof coordinates[0] === 'number' &&
    Number.isFinite(coordinates[0]) &&
    typeof coordinates[1] === 'number' &&
    Number.isFinite(coordinates[1])
  );
}

/**
 * The quake features of a service answer's `features` list; elements with no position are skipped. Each
 * keeps only the members read here: a USGS event carries some thirty, and holding them all for a year's
 * 120,000 events made the kept answers several times the size of what is drawn from them.
 */
export function toQuakeFeatures(features: readonly unknown[]): QuakeFeature[] {
  const out: QuakeFeature[] = [];
  for (const raw of features) {
    if (!isQuakeFeature(raw)) continue;
    const { mag, place, time, updated, url, source } = raw.properties;
    const properties: QuakeProperties = { mag, place, time, updated, url };
    for (const field of KEPT_TEXT_FIELDS) {
      const value = raw.properties[field];
      if (typeof value === 'string' && value !== '') properties[field] = value;
    }
    // A set saved as GeoJSON and read back keeps which events came from the supplemental catalogue.
    if (source === 'EMSC') properties.source = source;
    const feature: QuakeFeature = { type: 'Feature', properties, geometry: raw.geometry };
    if (raw.id !== undefined) feature.id = raw.id;
    out.push(feature);
  }
  return out;
}

export interface FeatureMagStats {
  /** Features whose magnitude is a real number. */
  count: number;
  min: number | null;
  max: number | null;
}

export function getFeatureMagStats(features: readonly QuakeFeature[]): FeatureMagStats {
  let count = 0;
  let min = Infinity;
  let max = -Infinity;
  for (const f of features) {
    if (!hasMag(f)) continue;
    const mag = f.properties.mag as number;
    count += 1;
    if (mag < min) min = mag;
    if (mag > max) max = mag;
  }
  return count === 0 ? { count, min: null, max: null } : { count, min, max };
}

function oneDecimal(value: number | null): string {
  return value === null ? 'n/a' : value.toFixed(1);
}

/** The console line that tells how much of a load reached the globe. */
export function formatFeatureCoverage(
  source: string,
  features: readonly QuakeFeature[],
  displayed: number,
  magnitudeFilter: readonly [number, number],
): string {
  const stats = getFeatureMagStats(features);
  return (
    `${source}: fetched=${features.length}, displayed=${displayed}, ` +
    `magRange=${oneDecimal(stats.min)}-${oneDecimal(stats.max)}, ` +
    `magnitudeFilter=${oneDecimal(magnitudeFilter[0])}-${oneDecimal(magnitudeFilter[1])}`
  );
}
