// The live volcano events of NASA EONET: reading the answer into plain events and the join to the
// catalogue through the GVP volcano number of a Smithsonian source link. No DOM, no three.js.

export interface EonetVolcanoEvent {
  /** The event title, or null (shown as "unknown location"). */
  name: string | null;
  lat: number;
  lon: number;
  /** Time of the event's last geometry point in ms, or null. */
  date: number | null;
  /** URL of the event's first source, or null. */
  link: string | null;
  gvpNumber: number | null;
}

const VN_QUERY = /[?&]vn=(\d+)/;

/**
 * The GVP number carried as the query key `vn` by the first source URL that has one. Names cannot join the
 * two sets: event titles add accents, a word for volcano and the country.
 */
export function gvpNumberFromSources(sources: unknown): number | null {
  if (!Array.isArray(sources)) return null;
  for (const source of sources) {
    const url = (source as { url?: unknown } | null)?.url;
    if (typeof url !== 'string') continue;
    const match = VN_QUERY.exec(url);
    if (match) return Number(match[1]);
  }
  return null;
}

function lastPoint(geometry: unknown): { coordinates?: unknown; date?: unknown } | null {
  if (!Array.isArray(geometry) || geometry.length === 0) return null;
  const point: unknown = geometry[geometry.length - 1];
  return point !== null && typeof point === 'object' ? point : null;
}

function readEvent(event: unknown): EonetVolcanoEvent | null {
  if (event === null || typeof event !== 'object') return null;
  const { title, geometry, sources } = event as { title?: unknown; geometry?: unknown; sources?: unknown };
  const point = lastPoint(geometry);
  if (!point || !Array.isArray(point.coordinates)) return null;
  const [lon, lat] = point.coordinates as unknown[];
  if (typeof lat !== 'number' || typeof lon !== 'number' || !Number.isFinite(lat) || !Number.isFinite(lon)) return null;
  const date = typeof point.date === 'string' ? Date.parse(point.date) : NaN;
  const firstUrl = Array.isArray(sources) ? (sources[0] as { url?: unknown } | null)?.url : undefined;
  return {
    name: typeof title === 'string' && title.trim() !== '' ? title : null,
    lat,
    lon,
    date: Number.isFinite(date) ? date : null,
    link: typeof firstUrl === 'string' && firstUrl !== '' ? firstUrl : null,
    gvpNumber: gvpNumberFromSources(sources),
  };
}

/** The usable events of an answer; events without a point with both coordinates are left out. */
export function parseEonetVolcanoEvents(body: unknown): EonetVolcanoEvent[] {
  const events = body !== null && typeof body === 'object' ? (body as { events?: unknown }).events : undefined;
  if (!Array.isArray(events)) return [];
  return events.map(readEvent).filter((e): e is EonetVolcanoEvent => e !== null);
}

/** The GVP numbers of the live events (events without one join nothing). */
export function activeVolcanoNumbers(events: readonly { gvpNumber: number | null }[]): Set<number> {
  const numbers = new Set<number>();
  for (const e of events) if (e.gvpNumber !== null) numbers.add(e.gvpNumber);
  return numbers;
}

/** Newest first; events without a date last, in their given order. */
export function sortByDateNewestFirst<T extends { date: number | null }>(events: readonly T[]): T[] {
  return [...events].sort((a, b) => {
    if (a.date === null || b.date === null) return (a.date === null ? 1 : 0) - (b.date === null ? 1 : 0);
    return b.date - a.date;
  });
}
