// Other names people type for gazetteer entries (USA, Holland, 中国, Bombay, Köln): records of our own data
// file, each naming its entry by the gazetteer's English name and saying where its names come from. The
// search matches them like the entry's own names; the result still shows the entry's own name.
import type { GazetteerEntry } from './placeIndex';

/** The interface languages, and `local` for the name used where the place is (Köln, Wien, Nederland). */
export const ALIAS_LANGS = ['en', 'tr', 'es', 'zh', 'hi', 'ru', 'pt', 'fr', 'local'] as const;

export interface AliasRecord {
  /** English name of the country, or of the place, as the gazetteer has it. */
  name: string;
  /** For a place: the English name of its country. */
  country?: string;
  /** Key into the file's `sources`. */
  source: string;
  /** Other names by language. */
  names: Readonly<Partial<Record<(typeof ALIAS_LANGS)[number], readonly string[]>>>;
}

function fail(what: string): never {
  throw new Error('Place aliases: ' + what);
}

function readRecord(raw: unknown, sources: Readonly<Record<string, unknown>>, place: boolean): AliasRecord {
  const r = raw as { name?: unknown; country?: unknown; source?: unknown; names?: unknown } | null;
  if (!r || typeof r.name !== 'string' || r.name === '') fail('a record without a name');
  if (place && (typeof r.country !== 'string' || r.country === '')) fail(r.name + ' has no country');
  if (typeof r.source !== 'string' || !(r.source in sources)) fail(r.name + ' cites no listed source');
  if (!r.names || typeof r.names !== 'object') fail(r.name + ' has no names');
  const names: Partial<Record<(typeof ALIAS_LANGS)[number], string[]>> = {};
  for (const [lang, list] of Object.entries(r.names)) {
    const known = ALIAS_LANGS.find((l) => l === lang);
    if (!known) fail(r.name + ' has names in ' + lang);
    if (!Array.isArray(list) || list.length === 0 || !list.every((n) => typeof n === 'string' && n.trim() !== '')) {
      fail(r.name + ' has an empty or malformed ' + lang + ' list');
    }
    names[known] = list;
  }
  return { name: r.name, ...(place ? { country: r.country as string } : {}), source: r.source, names };
}

/** Reads the alias file: its sources, and the country and place records that cite them. */
export function readAliases(raw: unknown): AliasRecord[] {
  const doc = raw as { sources?: unknown; countries?: unknown; places?: unknown } | null;
  if (!doc || !doc.sources || typeof doc.sources !== 'object') fail('no sources');
  if (!Array.isArray(doc.countries) || !Array.isArray(doc.places)) fail('no countries or places list');
  const sources = doc.sources as Record<string, unknown>;
  return [
    ...doc.countries.map((r: unknown) => readRecord(r, sources, false)),
    ...doc.places.map((r: unknown) => readRecord(r, sources, true)),
  ];
}

function give(found: Map<number, string[]>, at: number, record: AliasRecord): void {
  const names = found.get(at) ?? [];
  for (const list of Object.values(record.names)) names.push(...list);
  found.set(at, names);
}

/**
 * The entries the records name, by their position in `all` (the countries, then the places), each with all its
 * other names. A country is found by its English name; a place by its English name within its country, the most
 * populous of that name when there are several. A record the gazetteer has no entry for adds nothing.
 */
export function resolveAliases(records: readonly AliasRecord[], all: readonly GazetteerEntry[]): Map<number, string[]> {
  const countryIndex = new Map<string, number>();
  let countryCount = 0;
  for (; countryCount < all.length && all[countryCount].country; countryCount++) {
    countryIndex.set(all[countryCount].names[0] as string, countryCount);
  }
  const found = new Map<number, string[]>();
  /** Place records by name, then by country index. */
  const wanted = new Map<string, Map<number, AliasRecord[]>>();
  for (const record of records) {
    const ci = countryIndex.get(record.country ?? record.name);
    if (ci === undefined) continue;
    if (record.country === undefined) {
      give(found, ci, record);
      continue;
    }
    const byCountry = wanted.get(record.name) ?? new Map<number, AliasRecord[]>();
    byCountry.set(ci, [...(byCountry.get(ci) ?? []), record]);
    wanted.set(record.name, byCountry);
  }
  // Places are sorted by population, so the first of a name in a country is its most populous.
  for (let i = countryCount; i < all.length && wanted.size > 0; i++) {
    const place = all[i];
    if (place.country) continue;
    const byCountry = wanted.get(place.names[0] as string);
    const records = byCountry?.get(place.ci);
    if (!byCountry || !records) continue;
    for (const record of records) give(found, i, record);
    byCountry.delete(place.ci);
    if (byCountry.size === 0) wanted.delete(place.names[0] as string);
  }
  return found;
}
