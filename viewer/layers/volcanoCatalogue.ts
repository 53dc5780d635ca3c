// The embedded volcano catalogue (NOAA significant eruptions keyed by GVP volcano number): parsing the
// compact rows, the dormant set left after the live events and the eruption list order. No DOM, no three.js.

export interface CatalogueVolcano {
  /** GVP volcano number; the few volcanoes without one carry a negative number that never matches. */
  number: number;
  name: string | null;
  country: string | null;
  type: string | null;
  /** Year of the last eruption, negative = BCE. */
  lastEruption: number | null;
  lat: number;
  lon: number;
}

export interface CatalogueEruption {
  /** Negative = BCE. */
  year: number;
  /** Index into the catalogue's volcano rows. */
  volcano: number;
  vei: number | null;
  deaths: number | null;
}

export interface VolcanoCatalogue {
  /** Volcano rows by catalogue index; a malformed row is a hole, so eruption indices keep their meaning. */
  volcanoes: ReadonlyArray<CatalogueVolcano | null>;
  eruptions: readonly CatalogueEruption[];
}

export const EMPTY_VOLCANO_CATALOGUE: VolcanoCatalogue = { volcanoes: [], eruptions: [] };

function finite(v: unknown): number | null {
  return typeof v === 'number' && Number.isFinite(v) ? v : null;
}

function text(v: unknown): string | null {
  return typeof v === 'string' && v.trim() !== '' ? v : null;
}

function readVolcano(row: unknown, types: readonly unknown[]): CatalogueVolcano | null {
  if (!Array.isArray(row)) return null;
  const number = finite(row[0]);
  const lat = finite(row[5]);
  const lon = finite(row[6]);
  if (number === null || lat === null || lon === null || Math.abs(lat) > 90 || Math.abs(lon) > 180) return null;
  const typeIndex = finite(row[3]);
  return {
    number,
    name: text(row[1]),
    country: text(row[2]),
    type: typeIndex === null ? null : text(types[typeIndex]),
    lastEruption: finite(row[4]),
    lat,
    lon,
  };
}

function readEruption(row: unknown): CatalogueEruption | null {
  if (!Array.isArray(row)) return null;
  const year = finite(row[0]);
  const volcano = finite(row[1]);
  if (year === null || volcano === null || !Number.isInteger(volcano)) return null;
  return { year, volcano, vei: finite(row[2]), deaths: finite(row[3]) };
}

/** Parses the catalogue text; throws when it is not JSON or lacks its volcano and eruption lists. */
export function parseVolcanoCatalogue(source: string): VolcanoCatalogue {
  const doc: unknown = JSON.parse(source);
  if (doc === null || typeof doc !== 'object') throw new Error('volcano catalogue is not an object');
  const { t, v, e } = doc as { t?: unknown; v?: unknown; e?: unknown };
  if (!Array.isArray(v) || !Array.isArray(e)) throw new Error('volcano catalogue lacks its v and e lists');
  const types = Array.isArray(t) ? t : [];
  return {
    volcanoes: v.map((row) => readVolcano(row, types)),
    eruptions: e.map(readEruption).filter((x): x is CatalogueEruption => x !== null),
  };
}

/** Every catalogue volcano not erupting now, in catalogue order. */
export function dormantVolcanoes(catalogue: VolcanoCatalogue, activeNumbers: ReadonlySet<number>): CatalogueVolcano[] {
  return catalogue.volcanoes.filter((v): v is CatalogueVolcano => v !== null && !activeNumbers.has(v.number));
}

export interface ListedEruption {
  eruption: CatalogueEruption;
  volcano: CatalogueVolcano;
}

/** Every eruption whose volcano exists, newest first; eruptions of one year keep catalogue order. */
export function eruptionListRows(catalogue: VolcanoCatalogue): ListedEruption[] {
  const rows: ListedEruption[] = [];
  for (const eruption of catalogue.eruptions) {
    const volcano = catalogue.volcanoes[eruption.volcano];
    if (volcano) rows.push({ eruption, volcano });
  }
  // Array.prototype.sort is stable, which keeps catalogue order within a year.
  return rows.sort((a, b) => b.eruption.year - a.eruption.year);
}
