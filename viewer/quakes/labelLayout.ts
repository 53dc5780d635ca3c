// Place labels: the short label text and the greedy packing that keeps any two labels from touching.

export const QUAKE_LABEL_MAX = 22;
export const QUAKE_LABEL_MAX_MOBILE = 8;
export const QUAKE_LABEL_OFFSET = 13;
export const QUAKE_LABEL_PAD = 4;
const SHORT_PLACE_MAX = 28;

// "of" as a whole word followed by white space: the bearing before it is noise once the label sits on the spot.
const OF_WORD = /\bof\s+/i;

/** Label text for a place: the part after the first "of", cut to 28 UTF-16 units with an ellipsis. */
export function shortPlace(place: string | null | undefined, unknownPlace: string): string {
  if (!place) return unknownPlace;
  let s = place;
  const m = OF_WORD.exec(s);
  if (m) s = s.slice(m.index + m[0].length);
  s = s.trim();
  if (s.length > SHORT_PLACE_MAX) s = s.slice(0, SHORT_PLACE_MAX - 1).trimEnd() + '…';
  return s;
}

/** Largest magnitude first; equal magnitudes keep their order, so the small events lose their label first. */
export function rankByMagnitude<T extends { mag: number }>(candidates: readonly T[]): T[] {
  return candidates
    .map((c, i) => ({ c, i }))
    .sort((a, b) => b.c.mag - a.c.mag || a.i - b.i)
    .map((e) => e.c);
}

/** Label limit for the window width: fewer on the narrow layout. */
export function labelLimit(windowWidth: number): number {
  return windowWidth <= 768 ? QUAKE_LABEL_MAX_MOBILE : QUAKE_LABEL_MAX;
}

/**
 * Greedy box packing, reused every frame without allocation: a box is kept when it overlaps no box kept
 * before it. Boxes that only touch do not overlap.
 */
export class LabelPacker {
  private boxes: Float64Array;
  private n = 0;

  constructor(capacity = QUAKE_LABEL_MAX) {
    this.boxes = new Float64Array(capacity * 4);
  }

  reset(): void {
    this.n = 0;
  }

  get count(): number {
    return this.n;
  }

  /** Tries a w × h label centred on (x, y) with the padding margin; records and returns true when it fits. */
  tryPlace(x: number, y: number, w: number, h: number): boolean {
    const hw = w / 2 + QUAKE_LABEL_PAD;
    const hh = h / 2 + QUAKE_LABEL_PAD;
    const x0 = x - hw;
    const x1 = x + hw;
    const y0 = y - hh;
    const y1 = y + hh;
    const b = this.boxes;
    for (let i = 0; i < this.n * 4; i += 4) {
      if (x0 < b[i + 2] && x1 > b[i] && y0 < b[i + 3] && y1 > b[i + 1]) return false;
    }
    if ((this.n + 1) * 4 > b.length) {
      const grown = new Float64Array(b.length * 2);
      grown.set(b);
      this.boxes = grown;
    }
    const o = this.n * 4;
    this.boxes[o] = x0;
    this.boxes[o + 1] = y0;
    this.boxes[o + 2] = x1;
    this.boxes[o + 3] = y1;
    this.n++;
    return true;
  }
}
