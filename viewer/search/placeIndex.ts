// The gazetteer in memory: one entry per country and per populated place, each with its names in the
// eight interface languages, the normalised keys the search compares against (its names and the other names
// people know it by) and the weight its population gives it in the ranking.
import { resolveAliases, type AliasRecord } from './placeAliases';
import { searchNorm, searchNormJoined } from './searchNorm';

/** Names in the order of the file's `langs`; 0 (or a missing tail) means "same as English". */
export type NamesList = ReadonlyArray<string | 0>;

/** [west, south, east, north] in degrees. */
export type BBox = readonly [number, number, number, number];

interface EntryBase {
  names: NamesList;
  keys: readonly string[];
  lon: number;
  lat: number;
  /**
   * log10 of the people the entry stands for (at least 1): a place's population, a country's the sum of its
   * places'. The ranking adds it to the quality of the match, so a big place outranks a thin one.
   */
  rank: number;
}

export interface CountryEntry extends EntryBase {
  country: true;
  bbox: BBox;
}

export interface PlaceEntry extends EntryBase {
  country: false;
  pop: number;
  /** Index into the country list, −1 for none. */
  ci: number;
}

export type GazetteerEntry = CountryEntry | PlaceEntry;

export interface PlaceIndex {
  langs: readonly string[];
  countries: readonly CountryEntry[];
  /** Countries followed by places, in file order. */
  all: readonly GazetteerEntry[];
}

function isFiniteNumber(v: unknown): v is number {
  return typeof v === 'number' && Number.isFinite(v);
}

function readNames(v: unknown): NamesList | null {
  if (!Array.isArray(v) || typeof v[0] !== 'string' || v[0] === '') return null;
  return v.map((n: unknown) => (typeof n === 'string' && n !== '' ? n : 0));
}

/** The forms the names are found by, each once, after those already in `keys`. */
function keysOf(names: readonly (string | 0)[], keys: string[] = []): string[] {
  for (const n of names) {
    if (n === 0) continue;
    const key = searchNorm(n);
    if (key !== '' && !keys.includes(key)) keys.push(key);
    const joined = searchNormJoined(n, key);
    if (joined !== null && !keys.includes(joined)) keys.push(joined);
  }
  return keys;
}

const rankOf = (people: number) => Math.log10(Math.max(1, people));

function readCountry(row: unknown): CountryEntry | null {
  if (!Array.isArray(row) || row.length < 4) return null;
  const [lon, lat, box, rawNames] = row as unknown[];
  const names = readNames(rawNames);
  if (!isFiniteNumber(lon) || !isFiniteNumber(lat) || !names) return null;
  if (!Array.isArray(box) || box.length !== 4 || !box.every(isFiniteNumber)) return null;
  const [w, s, e, n] = box as number[];
  // The rank is set once the places are read.
  return { country: true, names, keys: keysOf(names), lon, lat, rank: 0, bbox: [w, s, e, n] };
}

function readPlace(row: unknown, countryCount: number): PlaceEntry | null {
  if (!Array.isArray(row) || row.length < 5) return null;
  const [lon, lat, pop, ci, rawNames] = row as unknown[];
  const names = readNames(rawNames);
  if (!isFiniteNumber(lon) || !isFiniteNumber(lat) || !isFiniteNumber(pop) || !Number.isInteger(ci) || !names) {
    return null;
  }
  const index = ci as number;
  const rank = rankOf(pop);
  return { country: false, names, keys: keysOf(names), lon, lat, rank, pop, ci: index >= 0 && index < countryCount ? index : -1 };
}

/**
 * Builds the index from the parsed `places.json`, with the other names of `aliases` as further keys. A file
 * without its three members, or with a country row that cannot be read (the places point into that list by
 * position), is rejected; a single unreadable place row is left out.
 */
export function buildPlaceIndex(raw: unknown, aliases: readonly AliasRecord[] = []): PlaceIndex {
  const doc = raw as { langs?: unknown; countries?: unknown; places?: unknown } | null;
  if (!doc || !Array.isArray(doc.langs) || !Array.isArray(doc.countries) || !Array.isArray(doc.places)) {
    throw new Error('Place index has no langs, countries or places list');
  }
  const langs = doc.langs.map(String);
  const countries: CountryEntry[] = doc.countries.map((row: unknown, i: number) => {
    const entry = readCountry(row);
    if (!entry) throw new Error('Place index country row ' + i + ' is malformed');
    return entry;
  });
  const all: GazetteerEntry[] = countries.slice();
  // A country weighs what its places weigh together, so Japan outranks Jakarta and São Paulo São Tomé.
  const people = new Array<number>(countries.length).fill(0);
  for (const row of doc.places as unknown[]) {
    const place = readPlace(row, countries.length);
    if (!place) continue;
    if (place.ci >= 0 && place.pop > 0) people[place.ci] += place.pop;
    all.push(place);
  }
  countries.forEach((c, i) => (c.rank = rankOf(people[i])));
  // The entries are still this builder's own, so their keys take the other names in place.
  for (const [i, names] of resolveAliases(aliases, all)) keysOf(names, all[i].keys as string[]);
  return { langs, countries, all };
}

/** The entry's name in `lang`: English when that is the language, or the list has nothing of its own there. */
export function placeName(entry: GazetteerEntry, lang: string, langs: readonly string[]): string {
  const english = entry.names[0] as string;
  if (lang === 'en') return english;
  const i = langs.indexOf(lang);
  const own = i > 0 ? entry.names[i] : undefined;
  return typeof own === 'string' ? own : english;
}

/** The country a place lies in, none for a country itself or a place without one. */
export function countryOf(entry: GazetteerEntry, index: PlaceIndex): CountryEntry | null {
  return entry.country ? null : (index.countries[entry.ci] ?? null);
}
