// The embedded catalogue of the strongest earthquakes since 1900: compact six-value rows read into quake
// features, so list rows, markers and tooltips treat them like any live answer. No DOM, no three.js.
import type { QuakeFeature } from './quakeFeature';

/** The historical list is twice the recent list's length. */
export const HISTORICAL_LIST_MAX_ITEMS = 200;

function finite(v: unknown): number | null {
  return typeof v === 'number' && Number.isFinite(v) ? v : null;
}

function readRow(row: unknown): QuakeFeature | null {
  if (!Array.isArray(row)) return null;
  const [time, lat, lon, depth, mag, place] = row as unknown[];
  const latN = finite(lat);
  const lonN = finite(lon);
  if (latN === null || lonN === null) return null;
  const depthN = finite(depth);
  return {
    type: 'Feature',
    properties: {
      mag: finite(mag),
      place: typeof place === 'string' ? place : null,
      time: finite(time),
    },
    // A row without depth has no third coordinate: the marker builder places and colours it at 0 km.
    geometry: { type: 'Point', coordinates: depthN === null ? [lonN, latN] : [lonN, latN, depthN] },
  };
}

/** Parses the block's text, rows in catalogue order (strongest first); throws when it is not JSON. */
export function parseHistoricalQuakes(source: string): QuakeFeature[] {
  const doc: unknown = JSON.parse(source);
  const rows = doc !== null && typeof doc === 'object' ? (doc as { v?: unknown }).v : undefined;
  if (!Array.isArray(rows)) return [];
  return rows.map(readRow).filter((f): f is QuakeFeature => f !== null);
}

/** The rows the historical list shows: the first 200 in catalogue order, whatever the magnitude window. */
export function historicalListFeatures(features: readonly QuakeFeature[]): QuakeFeature[] {
  return features.slice(0, HISTORICAL_LIST_MAX_ITEMS);
}
