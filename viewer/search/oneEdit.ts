// Whether a query meets a name with one typing slip: a letter wrong, one too many, one left out, or two
// neighbours swapped (Berln, Nwe York, Tokoyo). Checked from one position of the name, so the caller can try
// the name's start and the start of each later word.

export const EDIT_NONE = 0;
/** The query, after one edit, is how the name (or the word) begins. */
export const EDIT_START = 1;
/** The query, after one edit, is all of the name from that position on. */
export const EDIT_WHOLE = 2;
export type EditMatch = typeof EDIT_NONE | typeof EDIT_START | typeof EDIT_WHOLE;

/** Where in `key` the rest of `query` from `qFrom` ends when laid at `keyFrom`, or −1 when it does not fit. */
function restEnd(key: string, keyFrom: number, query: string, qFrom: number): number {
  const n = query.length - qFrom;
  if (keyFrom + n > key.length) return -1;
  for (let j = 0; j < n; j++) {
    if (key.charCodeAt(keyFrom + j) !== query.charCodeAt(qFrom + j)) return -1;
  }
  return keyFrom + n;
}

/**
 * How `query` meets `key` at position `from` with at most one edit. Where several edits fit, the one that
 * spans the whole rest of the key counts, so "berln" is Berlin itself rather than the start of a longer name.
 */
export function oneEditMatch(key: string, from: number, query: string): EditMatch {
  const n = query.length;
  let i = 0;
  while (i < n && from + i < key.length && key.charCodeAt(from + i) === query.charCodeAt(i)) i++;
  const k = from + i;
  if (i === n) return k === key.length ? EDIT_WHOLE : EDIT_START;
  const wrong = restEnd(key, k + 1, query, i + 1);
  const extra = restEnd(key, k, query, i + 1);
  const missing = restEnd(key, k + 1, query, i);
  const canSwap = i + 1 < n && query.charCodeAt(i) === key.charCodeAt(k + 1) && query.charCodeAt(i + 1) === key.charCodeAt(k);
  const swapped = canSwap ? restEnd(key, k + 2, query, i + 2) : -1;
  const whole = key.length;
  if (wrong === whole || extra === whole || missing === whole || swapped === whole) return EDIT_WHOLE;
  return wrong >= 0 || extra >= 0 || missing >= 0 || swapped >= 0 ? EDIT_START : EDIT_NONE;
}
