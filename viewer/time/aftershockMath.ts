// The aftershock replay's arithmetic: the zone around a mainshock, the window and query of its sequence,
// and which events the reveal shows at a cursor time.
import { BUILD_CONFIG } from '../runtime/buildConfig';
import { serviceUrl } from '../runtime/publicServices';
import { EARTH_RADIUS, REAL_EARTH_RADIUS_KM } from '../runtime/projection';
import { DAY_MS } from './calendar';

export const AFTERSHOCK_DAYS = 30;
export const AFTERSHOCK_PLAY_MS = 15_000;
export const AFTERSHOCK_FETCH_MIN_MAG = 2.5;
/** The query starts this long before the mainshock; events up to this long after it show from the start. */
export const AFTERSHOCK_LEAD_MS = 60_000;
/** A newly revealed event stays highlighted for this much replay time. */
export const AFTERSHOCK_FLASH_MS = 0.5 * DAY_MS;
export const AFTERSHOCK_RESULT_LIMIT = 20_000;
/** The camera frames this many zone radii. */
export const AFTERSHOCK_ZONE_FRAMING = 1.6;

const MIN_RADIUS_KM = 50;
const MAX_RADIUS_KM = 800;

/**
 * About twice the rupture length of Wells and Coppersmith (1994), L ≈ 10^(0.5·M − 1.8) km, kept within
 * 50…800 km; whole kilometres.
 */
export function aftershockRadiusKm(mag: number): number {
  const twiceRupture = 2 * 10 ** (0.5 * mag - 1.8);
  return Math.round(Math.min(MAX_RADIUS_KM, Math.max(MIN_RADIUS_KM, twiceRupture)));
}

export interface AftershockWindow {
  /** Query start: the lead-in before the mainshock. */
  startMs: number;
  /** 30 days after the mainshock, or now when that lies in the future. */
  endMs: number;
  /** Days the reveal counts through, at least 1. */
  days: number;
}

export function aftershockWindow(mainTime: number, now: number): AftershockWindow {
  const endMs = Math.min(now, mainTime + AFTERSHOCK_DAYS * DAY_MS);
  return {
    startMs: mainTime - AFTERSHOCK_LEAD_MS,
    endMs,
    days: Math.max(1, Math.round((endMs - mainTime) / DAY_MS)),
  };
}

export interface AftershockMain {
  lat: number;
  lon: number;
  mag: number;
  depth: number | null;
  time: number;
  place: string | null;
}

/** The event query for a sequence, its keys in the service's expected order. */
export function aftershockQueryUrl(main: AftershockMain, radiusKm: number, window: AftershockWindow): string {
  return serviceUrl(BUILD_CONFIG.usgsHost, '/fdsnws/event/1/query', [
    ['format', 'geojson'],
    ['latitude', main.lat.toFixed(3)],
    ['longitude', main.lon.toFixed(3)],
    ['maxradiuskm', String(radiusKm)],
    ['starttime', new Date(window.startMs).toISOString()],
    ['endtime', new Date(window.endMs).toISOString()],
    ['minmagnitude', String(AFTERSHOCK_FETCH_MIN_MAG)],
    ['orderby', 'time-asc'],
    ['limit', String(AFTERSHOCK_RESULT_LIMIT)],
  ]);
}

/** What the cursor writes into: a marker's time and its two opacities read by the facing pass. */
export interface RevealTarget {
  time: number | null;
  baseOpacity: number;
  lineBaseOpacity: number;
}

/**
 * Shows the events up to `cursor` (and the mainshock's own minute from the start), at their normal
 * opacities `base` / `lineBase` (parallel to `targets`), highlighting those revealed within the last half
 * day of replay time until the reveal is done; hides the rest. Returns how many are shown.
 */
export function applyAftershockCursor(
  targets: readonly RevealTarget[],
  base: ArrayLike<number>,
  lineBase: ArrayLike<number>,
  cursor: number,
  mainTime: number,
  done: boolean,
): number {
  let shown = 0;
  const alwaysUntil = mainTime + AFTERSHOCK_LEAD_MS;
  for (let i = 0; i < targets.length; i++) {
    const target = targets[i];
    const tm = target.time ?? 0;
    if (tm <= cursor || tm <= alwaysUntil) {
      shown += 1;
      if (!done && cursor - tm < AFTERSHOCK_FLASH_MS) {
        target.baseOpacity = 1;
        target.lineBaseOpacity = Math.min(1, 2 * lineBase[i]);
      } else {
        target.baseOpacity = base[i];
        target.lineBaseOpacity = lineBase[i];
      }
    } else {
      target.baseOpacity = 0;
      target.lineBaseOpacity = 0;
    }
  }
  return shown;
}

/** The reveal's progress at `elapsedMs`: fraction 0…1, the cursor time and the day it has reached. */
export function revealProgress(elapsedMs: number, mainTime: number, window: AftershockWindow): { frac: number; cursor: number; day: number } {
  const frac = Math.min(1, Math.max(0, elapsedMs / AFTERSHOCK_PLAY_MS));
  const cursor = mainTime + frac * (window.endMs - mainTime);
  const day = Math.min(window.days, Math.floor((cursor - mainTime) / DAY_MS) + 1);
  return { frac, cursor, day };
}

/** Height above the zone, in km, that frames 1.6 zone radii at a vertical field of view. */
export function aftershockAltitudeKm(radiusKm: number, fovDeg: number): number {
  return (AFTERSHOCK_ZONE_FRAMING * radiusKm) / Math.tan((fovDeg * Math.PI) / 360);
}

/**
 * On the globe: the camera's centre distance within the rails, and its slant range from the epicentre
 * when it hangs at 45° elevation over the zone.
 */
export function aftershockGlobeRange(radiusKm: number, fovDeg: number, minD: number, maxD: number): { dist: number; slant: number } {
  const altKm = aftershockAltitudeKm(radiusKm, fovDeg);
  const dist = Math.max(minD, Math.min(maxD, EARTH_RADIUS * (1 + altKm / REAL_EARTH_RADIUS_KM)));
  return { dist, slant: (dist - EARTH_RADIUS) / Math.SQRT1_2 };
}
