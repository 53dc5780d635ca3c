// The embedded surface heat-flow grid: base64 decoding, the byte encoding, the colour ramp and the one-time
// painting into an RGBA image. No DOM, no three.js.
import { rampColor, type RampStop, type Rgb } from './colorRamp';

export const HEAT_FLOW_W = 360;
export const HEAT_FLOW_H = 180;
const GRID_BYTES = HEAT_FLOW_W * HEAT_FLOW_H;
const NO_DATA = 255;
const CELL_ALPHA = 210;

export const HEAT_FLOW_STOPS: readonly RampStop[] = [
  { at: 20, rgb: [30, 58, 138] },
  { at: 45, rgb: [14, 165, 233] },
  { at: 65, rgb: [167, 243, 208] },
  { at: 90, rgb: [251, 191, 36] },
  { at: 130, rgb: [249, 115, 22] },
  { at: 200, rgb: [220, 38, 38] },
];

export function heatFlowColor(q: number): Rgb {
  return rampColor(HEAT_FLOW_STOPS, q);
}

/** Heat flow in mW/m² of a cell byte (254 means 250 or more), or null for a cell without data. */
export function heatFlowFromByte(byte: number): number | null {
  return byte === NO_DATA ? null : (byte / 254) * 250;
}

/** Decodes the trimmed base64 text; throws on a character outside the alphabet or a grid of the wrong size. */
export function decodeHeatFlowGrid(text: string): Uint8Array {
  const binary = atob(text.trim());
  if (binary.length !== GRID_BYTES) {
    throw new Error(`heat-flow grid holds ${binary.length} bytes, expected ${GRID_BYTES}`);
  }
  const grid = new Uint8Array(GRID_BYTES);
  for (let i = 0; i < GRID_BYTES; i++) grid[i] = binary.charCodeAt(i);
  return grid;
}

/** Paints the grid into a 360 × 180 RGBA image; cells without data stay fully transparent. */
export function paintHeatFlowGrid(grid: Uint8Array, rgba: Uint8Array | Uint8ClampedArray): void {
  rgba.fill(0);
  for (let cell = 0; cell < GRID_BYTES; cell++) {
    const q = heatFlowFromByte(grid[cell]);
    if (q === null) continue;
    const [r, g, b] = heatFlowColor(q);
    const o = cell * 4;
    rgba[o] = r;
    rgba[o + 1] = g;
    rgba[o + 2] = b;
    rgba[o + 3] = CELL_ALPHA;
  }
}
