// The zoom rails: how close and how far the camera may be from its target, on the globe and on the flat map,
// as functions of the eased morph value and the window's aspect.
import { EARTH_RADIUS, FLAT_H, FLAT_W, REAL_EARTH_RADIUS_KM } from './projection';

export const BASE_MIN_ALTITUDE_KM = 500;
export const BASE_MIN_DISTANCE = EARTH_RADIUS * (1 + BASE_MIN_ALTITUDE_KM / REAL_EARTH_RADIUS_KM);
export const FLAT_MIN_DISTANCE = 2.0;
export const GLOBE_MAX_ZOOMOUT_FILL = 0.72;
export const FLAT_ZOOMOUT_FILL_V = 0.8;
export const FLAT_ZOOMOUT_FILL_H = 1.0;
export const CAMERA_FOV_DEG = 50;

/** Rail minimum for the eased morph value `m`: about 5.39 on the globe gliding to 2.0 on the map. */
export function railMinFor(m: number): number {
  return BASE_MIN_DISTANCE + (FLAT_MIN_DISTANCE - BASE_MIN_DISTANCE) * m;
}

/**
 * Rail maximum: the distance at which the globe (or the map) still fills its share of the screen. Both axes are
 * tested and the farther distance wins, so a tall or a very wide window never crops the view.
 */
export function railMaxFor(m: number, aspect: number, fovDeg = CAMERA_FOV_DEG): number {
  const tanHalf = Math.tan((fovDeg * Math.PI) / 360);
  const halfH = EARTH_RADIUS + (FLAT_H / 2 - EARTH_RADIUS) * m;
  const halfW = EARTH_RADIUS + (FLAT_W / 2 - EARTH_RADIUS) * m;
  const fillV = GLOBE_MAX_ZOOMOUT_FILL + (FLAT_ZOOMOUT_FILL_V - GLOBE_MAX_ZOOMOUT_FILL) * m;
  const fillH = GLOBE_MAX_ZOOMOUT_FILL + (FLAT_ZOOMOUT_FILL_H - GLOBE_MAX_ZOOMOUT_FILL) * m;
  const safeAspect = aspect > 0 ? aspect : 1;
  return Math.max(halfH / (fillV * tanHalf), halfW / (fillH * tanHalf * safeAspect));
}

/** Camera distance that frames a circle of `radiusKm` around a point, as an altitude above the globe. */
export function areaAltitudeKm(radiusKm: number, fovDeg = CAMERA_FOV_DEG): number {
  return (1.3 * radiusKm) / Math.tan((fovDeg * Math.PI) / 360);
}

/** Globe: centre distance for an altitude. Flat map: scene units for the same km over the 40,075 km wide slab. */
export function areaDistance(altKm: number, flat: boolean, minD: number, maxD: number): number {
  const raw = flat ? altKm / (40075 / FLAT_W) : EARTH_RADIUS * (1 + altKm / REAL_EARTH_RADIUS_KM);
  return Math.max(minD, Math.min(maxD, raw));
}
