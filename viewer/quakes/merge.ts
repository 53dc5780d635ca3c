// Merging the supplemental catalogue into the primary one. The two report the same quake within tens
// of seconds and about 100 km of each other; a pair inside both limits (limits included) is one quake.
import { quakeLat, quakeLon, quakeTime, type QuakeFeature } from './quakeFeature';

export const DUP_TIME_WINDOW_MS = 120_000;
export const DUP_DISTANCE_KM = 100;

const EARTH_DIAMETER_KM = 12742;
const RAD = Math.PI / 180;

/** Great-circle (haversine) distance in km between two epicentres given in degrees. */
export function quakeDistanceKm(lon1: number, lat1: number, lon2: number, lat2: number): number {
  const dPhi = (lat2 - lat1) * RAD;
  const dLambda = (lon2 - lon1) * RAD;
  const s =
    Math.sin(dPhi / 2) ** 2 + Math.cos(lat1 * RAD) * Math.cos(lat2 * RAD) * Math.sin(dLambda / 2) ** 2;
  // Rounding can push s a hair above 1 for antipodal points.
  return EARTH_DIAMETER_KM * Math.asin(Math.sqrt(Math.min(1, s)));
}

/** Index of the first of the ascending `times` that is ≥ `bound`. */
function lowerBound(times: readonly number[], bound: number): number {
  let lo = 0;
  let hi = times.length;
  while (lo < hi) {
    const mid = (lo + hi) >>> 1;
    if (times[mid] < bound) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

/**
 * The primary list as given, followed by the secondary events that match no primary event. Only
 * cross-catalogue pairs are compared; a duplicate secondary event is dropped whole, so the primary
 * catalogue's texts and links are never mixed with the other's. Magnitude plays no part.
 */
export function dedupeMergedQuakes(
  primary: readonly QuakeFeature[],
  secondary: readonly QuakeFeature[],
): QuakeFeature[] {
  const sorted = [...primary].sort((a, b) => quakeTime(a) - quakeTime(b));
  const times = sorted.map(quakeTime);
  const kept = secondary.filter((candidate) => {
    const t = quakeTime(candidate);
    const lon = quakeLon(candidate);
    const lat = quakeLat(candidate);
    for (let i = lowerBound(times, t - DUP_TIME_WINDOW_MS); i < sorted.length; i++) {
      if (times[i] > t + DUP_TIME_WINDOW_MS) break;
      if (quakeDistanceKm(lon, lat, quakeLon(sorted[i]), quakeLat(sorted[i])) <= DUP_DISTANCE_KM) return false;
    }
    return true;
  });
  return [...primary, ...kept];
}
