// The yearly land water storage frames: the file layout, the signed-square-root byte encoding, the
// colour ramp and the painting of one year into an RGBA image. No DOM, no three.js.
import { rampColor, type RampStop, type Rgb } from './colorRamp';

/** The years of the file, in frame order; 2017 and 2018 fall in the gap between the two missions. */
export const GRACE_YEARS: readonly number[] = [
  2002, 2003, 2004, 2005, 2006, 2007, 2008, 2009, 2010, 2011, 2012, 2013, 2014, 2015, 2016, 2019, 2020, 2021, 2022,
  2023, 2024, 2025, 2026,
];
export const GRACE_W = 360;
export const GRACE_H = 180;
export const GRACE_FRAME_BYTES = GRACE_W * GRACE_H;
export const GRACE_FILE_BYTES = GRACE_FRAME_BYTES * GRACE_YEARS.length;
const NO_DATA = 255;
const FULL_SCALE_CM = 50;

export const GRACE_STOPS: readonly RampStop[] = [
  { at: -50, rgb: [127, 29, 29] },
  { at: -20, rgb: [234, 88, 12] },
  { at: -6, rgb: [253, 230, 138] },
  { at: 0, rgb: [229, 231, 235] },
  { at: 6, rgb: [125, 211, 252] },
  { at: 20, rgb: [37, 99, 235] },
  { at: 50, rgb: [30, 58, 138] },
];

export function graceColor(cm: number): Rgb {
  return rampColor(GRACE_STOPS, cm);
}

/** The signed root `u` in −1..1 of a cell byte, or null for a cell without data. */
export function graceRoot(byte: number): number | null {
  return byte === NO_DATA ? null : (byte - 127) / 127;
}

export function graceCmFromRoot(u: number): number {
  return Math.sign(u) * u * u * FULL_SCALE_CM;
}

/** Near-zero change fades out, so the map shows where storage changed. */
export function graceAlpha(u: number): number {
  return Math.round(60 + 170 * Math.min(1, Math.abs(u) * 1.6));
}

/** Throws unless the bytes are exactly the frames of every listed year (a cut-off download is not a file). */
export function checkGraceFrames(bytes: Uint8Array): void {
  if (bytes.length !== GRACE_FILE_BYTES) {
    throw new Error(`GRACE file holds ${bytes.length} bytes, expected ${GRACE_FILE_BYTES}`);
  }
}

function frameOf(frames: Uint8Array, index: number): Uint8Array {
  return frames.subarray(index * GRACE_FRAME_BYTES, (index + 1) * GRACE_FRAME_BYTES);
}

export function graceFrameHasData(frames: Uint8Array, index: number): boolean {
  return frameOf(frames, index).some((b) => b !== NO_DATA);
}

/** Index of the newest year whose frame holds any data, or −1 when none does. */
export function newestGraceYearWithData(frames: Uint8Array): number {
  for (let k = GRACE_YEARS.length - 1; k >= 0; k--) {
    if (graceFrameHasData(frames, k)) return k;
  }
  return -1;
}

/**
 * Paints one year into a 360 × 180 RGBA image (row 0 at the north pole, column 0 at 180° W); cells without
 * data stay fully transparent. Returns the number of cells painted.
 */
export function paintGraceFrame(frames: Uint8Array, index: number, rgba: Uint8Array | Uint8ClampedArray): number {
  const frame = frameOf(frames, index);
  rgba.fill(0);
  let painted = 0;
  for (let cell = 0; cell < GRACE_FRAME_BYTES; cell++) {
    const u = graceRoot(frame[cell]);
    if (u === null) continue;
    const [r, g, b] = graceColor(graceCmFromRoot(u));
    const o = cell * 4;
    rgba[o] = r;
    rgba[o + 1] = g;
    rgba[o + 2] = b;
    rgba[o + 3] = graceAlpha(u);
    painted++;
  }
  return painted;
}
