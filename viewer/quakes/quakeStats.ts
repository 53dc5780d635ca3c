// The readouts and the recent list of the drawn set, as plain data: which quake is largest, which magnitude is
// smallest, the average depth, and which quakes the recent list shows in which order.
import { quakeMag, quakeTime, type QuakeFeature } from './quakeFeature';

export const RECENT_LIST_MIN_MAG = 3.0;
export const RECENT_LIST_MAX_ITEMS = 100;

export interface QuakeSetSummary {
  /** The first feature whose magnitude is strictly greater than every one before it. */
  largest: QuakeFeature;
  largestMag: number;
  smallestMag: number;
  /** Mean of the reported depths, a missing one as 0 and negative ones as they are. */
  averageDepthKm: number;
}

function reportedDepth(f: QuakeFeature): number {
  const d = f.geometry.coordinates[2];
  return typeof d === 'number' && Number.isFinite(d) ? d : 0;
}

/** One walk over the drawn set; null when it is empty. A missing magnitude counts as 0. */
export function summariseQuakes(features: readonly QuakeFeature[]): QuakeSetSummary | null {
  if (features.length === 0) return null;
  let largest = features[0];
  let largestMag = quakeMag(largest);
  let smallestMag = largestMag;
  let depthSum = 0;
  for (const f of features) {
    const mag = quakeMag(f);
    if (mag > largestMag) {
      largest = f;
      largestMag = mag;
    }
    if (mag < smallestMag) smallestMag = mag;
    depthSum += reportedDepth(f);
  }
  return { largest, largestMag, smallestMag, averageDepthKm: depthSum / features.length };
}

/** "M" and the magnitude with one decimal. */
export function formatMagnitude(mag: number): string {
  return 'M' + mag.toFixed(1);
}

/**
 * The recent list: M3.0+ only, strongest first (equal magnitudes newest first), at most 100. Strongest first
 * because in a busy week a time-ordered list starts with a run of M3s while the M6 has scrolled away.
 */
export function selectRecentListFeatures(features: readonly QuakeFeature[]): QuakeFeature[] {
  return features
    .filter((f) => quakeMag(f) >= RECENT_LIST_MIN_MAG)
    .sort((a, b) => quakeMag(b) - quakeMag(a) || quakeTime(b) - quakeTime(a))
    .slice(0, RECENT_LIST_MAX_ITEMS);
}
