// Matching a query against the gazetteer: exact name, then name prefix, then a later word's start, then
// (three characters or more) anywhere; ties go to the larger population.
import type { GazetteerEntry, PlaceIndex } from './placeIndex';
import { searchNorm } from './searchNorm';

export const SEARCH_MAX_HITS = 12;
/** Below this many characters a query only matches where a word starts. */
const SUBSTRING_MIN_CHARS = 3;

/** A normalised query with the forms the word-start rule looks for, built once per keystroke. */
interface Query {
  q: string;
  afterSpace: string;
  afterHyphen: string;
  substringAllowed: boolean;
}

/** The score of one key: 4 equal, 3 prefix, 2 a later word starts with it, 1 contains it, 0 no match. */
function scoreKey(key: string, query: Query): number {
  if (key === query.q) return 4;
  if (key.startsWith(query.q)) return 3;
  if (key.includes(query.afterSpace) || key.includes(query.afterHyphen)) return 2;
  if (query.substringAllowed && key.includes(query.q)) return 1;
  return 0;
}

/** An entry's best score over all its keys. */
function scoreEntry(entry: GazetteerEntry, query: Query): number {
  let best = 0;
  for (const key of entry.keys) {
    const s = scoreKey(key, query);
    if (s > best) {
      best = s;
      if (best === 4) break;
    }
  }
  return best;
}

interface Hit {
  entry: GazetteerEntry;
  score: number;
  order: number;
}

function ranksBefore(a: Hit, b: Hit): boolean {
  if (a.score !== b.score) return a.score > b.score;
  if (a.entry.pop !== b.entry.pop) return a.entry.pop > b.entry.pop;
  return a.order < b.order;
}

/**
 * The best matches for a query, at most `limit`, best first. Kept as a short sorted list while scanning, so a
 * one-letter query that matches thousands of names costs no more than a full pass.
 */
export function searchPlaces(index: PlaceIndex, query: string, limit = SEARCH_MAX_HITS): GazetteerEntry[] {
  const q = searchNorm(query.trim());
  if (q === '') return [];
  const form: Query = { q, afterSpace: ' ' + q, afterHyphen: '-' + q, substringAllowed: Array.from(q).length >= SUBSTRING_MIN_CHARS };
  const top: Hit[] = [];
  const all = index.all;
  for (let i = 0; i < all.length; i++) {
    const entry = all[i];
    const score = scoreEntry(entry, form);
    if (score === 0) continue;
    const hit: Hit = { entry, score, order: i };
    if (top.length === limit && !ranksBefore(hit, top[limit - 1])) continue;
    let at = top.length;
    while (at > 0 && ranksBefore(hit, top[at - 1])) at--;
    top.splice(at, 0, hit);
    if (top.length > limit) top.pop();
  }
  return top.map((h) => h.entry);
}
