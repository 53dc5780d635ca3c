// GeoJSON in the shape of the USGS feeds: a FeatureCollection whose features carry [lon, lat, depth km] and
// the USGS property names, so Orvalis's own feed reader (and any reader of USGS feeds) takes the file back
// as the same set. An unknown value is null, as in the feeds; an event without a reported depth keeps a
// two-value position, so it reads back without one; a supplemental catalogue's event keeps `source`.
// The features are plain objects handed to JSON.stringify in one call: the engine's own serialiser writes
// them faster than any string building here could.
import type { ExportRecord } from './exportRecord';

const orNull = (text: string): string | null => (text === '' ? null : text);

interface UsgsShapeFeature {
  type: 'Feature';
  properties: Record<string, number | string | null>;
  geometry: { type: 'Point'; coordinates: number[] };
  id?: string;
}

function feature(r: ExportRecord): UsgsShapeFeature {
  const properties: UsgsShapeFeature['properties'] = {
    mag: r.mag,
    place: orNull(r.place),
    time: r.time,
    updated: r.updated,
    url: orNull(r.url),
    status: orNull(r.status),
    net: orNull(r.net),
    nst: r.nst,
    dmin: r.dmin,
    rms: r.rms,
    gap: r.gap,
    magType: orNull(r.magType),
    type: orNull(r.type),
  };
  if (r.source !== '') properties.source = r.source;
  const coordinates = r.depthKm === null ? [r.longitude, r.latitude] : [r.longitude, r.latitude, r.depthKm];
  const out: UsgsShapeFeature = { type: 'Feature', properties, geometry: { type: 'Point', coordinates } };
  if (r.id !== '') out.id = r.id;
  return out;
}

export function writeGeoJson(records: Iterable<ExportRecord>): string {
  const features: UsgsShapeFeature[] = [];
  for (const r of records) features.push(feature(r));
  return JSON.stringify({ type: 'FeatureCollection', metadata: { title: 'Orvalis export', count: features.length }, features }) + '\n';
}
