// One exported quake as a flat record: what every file format writes, whatever the set was held in. The
// writers take only these records, so a set kept as columns can hand them out as readily as a feature list.
import { quakeLat, quakeLon, type QuakeFeature } from '../quakes/quakeFeature';

export interface ExportRecord {
  /** The event's identifier in the drawn set ('' when the catalogue gave none, as in the historical list). */
  id: string;
  /** Origin time, ms since the epoch (UTC); null when unknown. */
  time: number | null;
  latitude: number;
  longitude: number;
  /** Depth in km as the catalogue reported it (negative above sea level); null when not reported. */
  depthKm: number | null;
  mag: number | null;
  magType: string;
  /** Region name; '' when unknown. */
  place: string;
  /** Last update, ms since the epoch; null when unknown. */
  updated: number | null;
  /** The catalogue's page of the event; '' when none. */
  url: string;
  /** The supplemental catalogue that delivered the event ('EMSC'); '' for the primary USGS catalogue. */
  source: string;
  /** Contributing network (USGS `net`); the supplemental catalogue's name for its events. */
  net: string;
  /** Agency that located the event. */
  author: string;
  /** Catalogue the event was taken from. */
  catalog: string;
  /** Agency that contributed the event, and its own identifier for it. */
  contributor: string;
  contributorId: string;
  /** Agency of the magnitude. */
  magAuthor: string;
  /** Event type as the catalogue names it ('earthquake', 'quarry blast', …); '' when unknown. */
  type: string;
  status: string;
  nst: number | null;
  gap: number | null;
  dmin: number | null;
  rms: number | null;
  horizontalError: number | null;
  depthError: number | null;
  magError: number | null;
  magNst: number | null;
  locationSource: string;
  magSource: string;
}

function num(value: unknown): number | null {
  return typeof value === 'number' && Number.isFinite(value) ? value : null;
}

function text(value: unknown): string {
  if (typeof value === 'string') return value;
  return typeof value === 'number' && Number.isFinite(value) ? String(value) : '';
}

/**
 * The record of one drawn quake. Members beyond the typed ones (net, magType, status, …) are read when the
 * feature carries them, as a service answer's features do. An event of a supplemental catalogue names that
 * catalogue as every agency and keeps its own link: it must never pass for a USGS event.
 */
export function toExportRecord(feature: QuakeFeature): ExportRecord {
  const p = feature.properties as Record<string, unknown>;
  const id = text(feature.id);
  const source = text(p.source);
  const net = text(p.net) || source;
  const locationSource = text(p.locationSource) || source;
  const magSource = text(p.magSource) || source;
  const prefix = source.toLowerCase() + ':';
  return {
    id,
    time: num(p.time),
    latitude: quakeLat(feature),
    longitude: quakeLon(feature),
    depthKm: num(feature.geometry.coordinates[2]),
    mag: num(p.mag),
    magType: text(p.magType),
    place: text(p.place),
    updated: num(p.updated),
    url: text(p.url),
    source,
    net,
    author: locationSource || net,
    catalog: source || net,
    contributor: net,
    contributorId: source !== '' && id.startsWith(prefix) ? id.slice(prefix.length) : id,
    magAuthor: magSource || net,
    type: text(p.type),
    status: text(p.status),
    nst: num(p.nst),
    gap: num(p.gap),
    dmin: num(p.dmin),
    rms: num(p.rms),
    horizontalError: num(p.horizontalError),
    depthError: num(p.depthError),
    magError: num(p.magError),
    magNst: num(p.magNst),
    locationSource,
    magSource,
  };
}

/**
 * The records of a set, made as a writer reads them: a year's records held all at once would outlive the
 * young generation and be copied by the collector, where one at a time they die young.
 */
export function* toExportRecords(features: Iterable<QuakeFeature>): Generator<ExportRecord> {
  for (const feature of features) yield toExportRecord(feature);
}
