// The gazetteer in memory: one entry per country and per populated place, each with its names in the
// eight interface languages and the normalised keys the search compares against.
import { searchNorm } from './searchNorm';

/** Names in the order of the file's `langs`; 0 (or a missing tail) means "same as English". */
export type NamesList = ReadonlyArray<string | 0>;

/** [west, south, east, north] in degrees. */
export type BBox = readonly [number, number, number, number];

interface EntryBase {
  names: NamesList;
  keys: readonly string[];
  lon: number;
  lat: number;
}

export interface CountryEntry extends EntryBase {
  country: true;
  bbox: BBox;
  /** Infinite, so a country outranks every place of equal score. */
  pop: number;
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

function keysOf(names: NamesList): string[] {
  const keys: string[] = [];
  for (const n of names) {
    if (n === 0) continue;
    const k = searchNorm(n);
    if (k !== '' && !keys.includes(k)) keys.push(k);
  }
  return keys;
}

function readCountry(row: unknown): CountryEntry | null {
  if (!Array.isArray(row) || row.length < 4) return null;
  const [lon, lat, box, rawNames] = row as unknown[];
  const names = readNames(rawNames);
  if (!isFiniteNumber(lon) || !isFiniteNumber(lat) || !names) return null;
  if (!Array.isArray(box) || box.length !== 4 || !box.every(isFiniteNumber)) return null;
  const [w, s, e, n] = box as number[];
  return { country: true, names, keys: keysOf(names), lon, lat, bbox: [w, s, e, n], pop: Infinity };
}

function readPlace(row: unknown, countryCount: number): PlaceEntry | null {
  if (!Array.isArray(row) || row.length < 5) return null;
  const [lon, lat, pop, ci, rawNames] = row as unknown[];
  const names = readNames(rawNames);
  if (!isFiniteNumber(lon) || !isFiniteNumber(lat) || !isFiniteNumber(pop) || !Number.isInteger(ci) || !names) {
    return null;
  }
  const index = ci as number;
  return { country: false, names, keys: keysOf(names), lon, lat, pop, ci: index >= 0 && index < countryCount ? index : -1 };
}

/**
 * Builds the index from the parsed `places.json`. A file without its three members, or with a country row that
 * cannot be read (the places point into that list by position), is rejected; a single unreadable place row is
 * left out.
 */
export function buildPlaceIndex(raw: unknown): PlaceIndex {
  const doc = raw as { langs?: unknown; countries?: unknown; places?: unknown } | null;
  if (!doc || !Array.isArray(doc.langs) || !Array.isArray(doc.countries) || !Array.isArray(doc.places)) {
    throw new Error('Place index has no langs, countries or places list');
  }
  const langs = doc.langs.map(String);
  const countries: CountryEntry[] = [];
  doc.countries.forEach((row: unknown, i: number) => {
    const entry = readCountry(row);
    if (!entry) throw new Error('Place index country row ' + i + ' is malformed');
    countries.push(entry);
  });
  const all: GazetteerEntry[] = countries.slice();
  for (const row of doc.places as unknown[]) {
    const entry = readPlace(row, countries.length);
    if (entry) all.push(entry);
  }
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
