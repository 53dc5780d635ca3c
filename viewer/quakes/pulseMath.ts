// Timing and geometry of the recent-activity pulse: pure functions of the clock, the event time, its depth and
// magnitude, so the ring, the shell, the marker flash and the beam flash stay in step without being wired together.

export const PULSE_WINDOW_MS = 24 * 60 * 60 * 1000;
export const PULSE_PERIOD_MS = 5227;
export const PULSE_RING_OPACITY = 1.0;
export const PULSE_RING_COLOR = 0xff1e5a;
export const PULSE_RING_GLOW = 1.7;
export const PULSE_EDGE_NORM = 0.26;
export const PULSE_EDGE_MIN_WORLD = 0.004;
export const PULSE_TRAIL_STRENGTH = 0.7;
export const PULSE_TRAIL_FALLOFF = 1.6;
export const PULSE_RING_HOLD = 0.35;
export const PULSE_MARKER_FLASH = 0.55;
export const PULSE_BEAM_FLASH = 0.75;
export const PULSE_SPARK_SHARE = 0.45;
export const PULSE_SPARK_ATTACK = 0.12;
export const PULSE_SPARK_DECAY = 2.0;
export const PULSE_SHELL_BIRTH_OPACITY = 1.0;
export const PULSE_SHELL_ARRIVAL_OPACITY = 0.15;
export const PULSE_SHELL_ARRIVAL_OPACITY_REAL = 0.35;
export const PULSE_SHELL_RIM_POWER = 2.0;
export const PULSE_SHELL_BODY = 0.1;
export const PULSE_SHELL_EXIT = 0.22;
export const PULSE_SHELL_EXIT_REAL = 0.75;
export const PULSE_SHELL_DEEP_FADE = 0.04;
export const PULSE_DEPTH_FADE_CURVE = 0.6;
export const PULSE_TRAVEL_MIN = 0.15;
export const PULSE_TRAVEL_MAX = 0.55;

const EARTH_RADIUS = 5;
const MAX_DEPTH_KM = 700;
const REAL_EARTH_RADIUS_KM = 6371;
export const PULSE_SURFACE_LIFT = EARTH_RADIUS * 0.004;
export const KM_PER_SCENE_UNIT = REAL_EARTH_RADIUS_KM / EARTH_RADIUS;

function finiteOr0(v: number | null | undefined): number {
  return typeof v === 'number' && Number.isFinite(v) ? v : 0;
}

function depthShare(depthKm: number | null | undefined): number {
  return Math.min(1, Math.max(0, finiteOr0(depthKm) / MAX_DEPTH_KM));
}

/** A drawn quake pulses while younger than a day by the wall clock, never in aftershock mode. */
export function isFreshQuake(timeMs: number | null | undefined, nowMs: number, aftershockMode: boolean): boolean {
  const time = finiteOr0(timeMs);
  return !aftershockMode && time !== 0 && nowMs - time < PULSE_WINDOW_MS;
}

/** The physical felt radius in km: about 20 km at M3, 91 km at M5, 417 km at M7. */
export function feltRadiusKm(mag: number | null | undefined): number {
  return Math.pow(10, 0.33 * Math.max(0, finiteOr0(mag)) + 0.31);
}

/** Scene depth of the hypocentre below the ring (which floats `PULSE_SURFACE_LIFT` above the surface). */
export function sceneDepthBelowSurface(depthKm: number | null | undefined, minQuakeRadius: number): number {
  return (EARTH_RADIUS - minQuakeRadius) * depthShare(depthKm) + PULSE_SURFACE_LIFT;
}

/** Share of a cycle the wavefront spends climbing from the hypocentre; √ spreads out the shallow end. */
export function pulseTravelShare(depthKm: number | null | undefined): number {
  return PULSE_TRAVEL_MIN + (PULSE_TRAVEL_MAX - PULSE_TRAVEL_MIN) * Math.sqrt(depthShare(depthKm));
}

/** Where in its cycle an event's pulse starts, so different quakes do not breathe in step. */
export function pulsePhaseOffset(timeMs: number | null | undefined): number {
  const t = finiteOr0(timeMs);
  return (((t % PULSE_PERIOD_MS) + PULSE_PERIOD_MS) % PULSE_PERIOD_MS) / PULSE_PERIOD_MS;
}

/** Phase 0..1 of a pulse at the frame clock `nowMs`. */
export function pulsePhase(nowMs: number, phaseOffset: number): number {
  const p = (nowMs / PULSE_PERIOD_MS + phaseOffset) % 1;
  return p < 0 ? p + 1 : p;
}

// Where a held pulse stands: its ring halfway out to the felt radius (1 − (1 − q)² = ½), still fully drawn.
const HELD_RING_PROGRESS = 1 - Math.SQRT1_2;

/** The one phase a pulse is drawn at when less motion is asked for: a still ring, not a travelling one. */
export function heldPulsePhase(travelShare: number): number {
  return travelShare + (1 - travelShare) * HELD_RING_PROGRESS;
}

/** Phase offset that puts a pulse at phase 0 at the frame clock `nowMs` (the selection pulse). */
export function phaseOffsetStartingAt(nowMs: number): number {
  return pulsePhaseOffset(-nowMs);
}

/** Leading-edge half-width as a share of the felt radius: small quakes get a wider front, up to 0.9. */
export function pulseEdgeShare(maxRingRadius: number): number {
  return Math.min(0.9, Math.max(PULSE_EDGE_NORM, PULSE_EDGE_MIN_WORLD / Math.max(maxRingRadius, 0.000001)));
}

/** The rupture flash, 0..1: a fast rise and a softer decay inside the first part of the climb. */
export function pulseSpark(phase: number, travel: number): number {
  const w = Math.max(travel * PULSE_SPARK_SHARE, 0.000001);
  if (phase >= w) return 0;
  const q = phase / w;
  if (q < PULSE_SPARK_ATTACK) return q / PULSE_SPARK_ATTACK;
  return Math.pow(1 - (q - PULSE_SPARK_ATTACK) / (1 - PULSE_SPARK_ATTACK), PULSE_SPARK_DECAY);
}

export interface PulseFrame {
  ringRadius: number;
  ringOpacity: number;
  shellRadius: number;
  shellOpacity: number;
  /** How much of the shell's depth fade applies, eased in over the climb. */
  fadeMix: number;
  /** Ring front as a share of the felt radius. */
  front: number;
}

/** Shell opacity on reaching the surface: brighter at true scale, where the climb is over almost at once. */
function shellArrivalOpacity(realScale: boolean): number {
  return realScale ? PULSE_SHELL_ARRIVAL_OPACITY_REAL : PULSE_SHELL_ARRIVAL_OPACITY;
}

function smooth01(x: number): number {
  return x * x * (3 - 2 * x);
}

/**
 * One pulse at one phase. `depth` is `sceneDepthBelowSurface`; the ring radius is driven and the shell radius
 * derived from it, so the shell always cuts the surface exactly at the ring. Writes into `out` (no allocation).
 */
export function pulseFrameAt(
  phase: number,
  travelShare: number,
  depth: number,
  maxRingRadius: number,
  realScale: boolean,
  out: PulseFrame,
): PulseFrame {
  if (phase < travelShare) {
    const q = phase / travelShare;
    out.ringRadius = 0;
    out.ringOpacity = 0;
    out.shellRadius = q * depth;
    out.shellOpacity =
      PULSE_SHELL_BIRTH_OPACITY + q * (shellArrivalOpacity(realScale) - PULSE_SHELL_BIRTH_OPACITY);
    out.fadeMix = q;
  } else {
    const q = (phase - travelShare) / (1 - travelShare);
    const rho = maxRingRadius * (1 - (1 - q) * (1 - q));
    out.ringRadius = rho;
    out.shellRadius = Math.sqrt(rho * rho + depth * depth);
    const e = 1 - Math.min(1, Math.max(0, (q - PULSE_RING_HOLD) / (1 - PULSE_RING_HOLD)));
    out.ringOpacity = PULSE_RING_OPACITY * smooth01(e);
    const exit = realScale ? PULSE_SHELL_EXIT_REAL : PULSE_SHELL_EXIT;
    const x = 1 - Math.min(1, q / exit);
    out.shellOpacity = shellArrivalOpacity(realScale) * smooth01(x);
    out.fadeMix = 1;
  }
  out.front = maxRingRadius > 0 ? out.ringRadius / maxRingRadius : 0;
  return out;
}
