// Matching a query against the gazetteer and ranking what matches. How well a name matches (whole, its start,
// a later word's start, anywhere inside) and how many people the entry stands for are weighed together: a
// better match wins unless the other entry is a thousand times bigger, so "ist" gives Istanbul before the
// stations whose Turkish names hold "İstasyonu", and "sao" São Paulo before São Tomé. When no name or word
// starts with a query of five letters or more, one typing slip is allowed: such a match counts a step below a
// match inside a name, so only a much bigger place read with a slip goes before a small one that holds the
// query as typed.
import { EDIT_NONE, EDIT_WHOLE, oneEditMatch } from './oneEdit';
import type { GazetteerEntry, PlaceIndex } from './placeIndex';
import { searchNorm } from './searchNorm';

export const SEARCH_MAX_HITS = 12;
/** Below this many characters a query only matches where a word starts. */
const SUBSTRING_MIN_CHARS = 3;
/** Shorter queries are not tried with a typing slip: one edit of four letters or fewer reaches too many names. */
const TYPO_MIN_LETTERS = 5;

/** Match quality, in steps that each outweigh a factor of 1000 in population (an entry's rank is in decades). */
const DECADES_PER_STEP = 3;
const EXACT = 4;
const PREFIX = 3;
const WORD_START = 2;
const INSIDE = 1;
const TYPO_WHOLE = 0.5;
const TYPO_START = 0.25;

/** A normalised query with the forms the rules look for, built once per keystroke. */
interface Query {
  q: string;
  afterSpace: string;
  substringAllowed: boolean;
}

/** The match quality of one key: exact, prefix, a later word's start, inside it; 0 for no match. */
function matchKey(key: string, query: Query): number {
  if (key === query.q) return EXACT;
  if (key.startsWith(query.q)) return PREFIX;
  if (key.includes(query.afterSpace)) return WORD_START;
  if (query.substringAllowed && key.includes(query.q)) return INSIDE;
  return 0;
}

function matchEntry(entry: GazetteerEntry, query: Query): number {
  let best = 0;
  for (const key of entry.keys) {
    const m = matchKey(key, query);
    if (m > best) {
      best = m;
      if (best === EXACT) break;
    }
  }
  return best;
}

/**
 * Whether one edit of `q` could start at `from` in `key`: whatever the edit, the letter there or the one after
 * it is the query's first or second letter. Testing that first spares the full check at most words.
 */
function mayStartWithin(key: string, from: number, q: string): boolean {
  const c0 = key.charCodeAt(from);
  const c1 = key.charCodeAt(from + 1);
  const q0 = q.charCodeAt(0);
  const q1 = q.charCodeAt(1);
  return c0 === q0 || c0 === q1 || c1 === q0 || c1 === q1;
}

/** The match quality of the query read with one typing slip, at the start of a key or of one of its words. */
function typoMatchEntry(entry: GazetteerEntry, q: string): number {
  let best = 0;
  for (const key of entry.keys) {
    for (let from = 0; ; ) {
      const m = mayStartWithin(key, from, q) ? oneEditMatch(key, from, q) : EDIT_NONE;
      // The rest of the name counts as whole only from its start: "Nwe York" is New York, "yrok" only in it.
      if (m !== EDIT_NONE) best = Math.max(best, m === EDIT_WHOLE && from === 0 ? TYPO_WHOLE : TYPO_START);
      if (best === TYPO_WHOLE) return best;
      const space = key.indexOf(' ', from);
      if (space < 0) break;
      from = space + 1;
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
  return a.score !== b.score ? a.score > b.score : a.order < b.order;
}

/** Keeps the best `limit` hits in order while scanning, so a query that matches thousands costs one pass. */
function offer(top: Hit[], hit: Hit, limit: number): void {
  if (top.length === limit && !ranksBefore(hit, top[limit - 1])) return;
  let at = top.length;
  while (at > 0 && ranksBefore(hit, top[at - 1])) at--;
  top.splice(at, 0, hit);
  if (top.length > limit) top.pop();
}

const scoreOf = (match: number, entry: GazetteerEntry) => match * DECADES_PER_STEP + entry.rank;

/**
 * The best matches for a query, at most `limit`, best first; equal scores keep the index order (countries,
 * then places by population).
 */
export function searchPlaces(index: PlaceIndex, query: string, limit = SEARCH_MAX_HITS): GazetteerEntry[] {
  const q = searchNorm(query);
  if (q === '') return [];
  const form: Query = { q, afterSpace: ' ' + q, substringAllowed: Array.from(q).length >= SUBSTRING_MIN_CHARS };
  const all = index.all;
  const top: Hit[] = [];
  const matched = new Uint8Array(all.length);
  let bestMatch = 0;
  for (let i = 0; i < all.length; i++) {
    const match = matchEntry(all[i], form);
    if (match === 0) continue;
    matched[i] = 1;
    if (match > bestMatch) bestMatch = match;
    offer(top, { entry: all[i], score: scoreOf(match, all[i]), order: i }, limit);
  }
  if (bestMatch < WORD_START && Array.from(q.replace(/ /g, '')).length >= TYPO_MIN_LETTERS) {
    for (let i = 0; i < all.length; i++) {
      if (matched[i]) continue;
      const match = typoMatchEntry(all[i], q);
      if (match > 0) offer(top, { entry: all[i], score: scoreOf(match, all[i]), order: i }, limit);
    }
  }
  return top.map((h) => h.entry);
}
