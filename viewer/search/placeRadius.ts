// How much ground a flight to a search hit frames: a country by its extent, a place by its size.
import type { BBox, GazetteerEntry } from './placeIndex';

const KM_PER_DEGREE = 111;
export const COUNTRY_RADIUS_MIN_KM = 80;
export const COUNTRY_RADIUS_MAX_KM = 3000;
export const CITY_RADIUS_KM = 60;
export const TOWN_RADIUS_KM = 30;
const CITY_POPULATION = 1_000_000;

/** The larger half-extent of the box (the width shrunk by the cosine of its mid-latitude), within 80…3000 km. */
export function countryRadiusKm([w, s, e, n]: BBox): number {
  const midLat = (((s + n) / 2) * Math.PI) / 180;
  const halfHeight = ((n - s) * KM_PER_DEGREE) / 2;
  const halfWidth = ((e - w) * KM_PER_DEGREE * Math.cos(midLat)) / 2;
  return Math.min(COUNTRY_RADIUS_MAX_KM, Math.max(COUNTRY_RADIUS_MIN_KM, halfHeight, halfWidth));
}

export function placeRadiusKm(entry: GazetteerEntry): number {
  if (entry.country) return countryRadiusKm(entry.bbox);
  return entry.pop > CITY_POPULATION ? CITY_RADIUS_KM : TOWN_RADIUS_KM;
}
