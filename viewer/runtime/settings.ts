// The viewer's settings: one value each, read by the renderer every frame or when markers are rebuilt.
// Nothing here is persisted; every start begins at these defaults (only the language is remembered, and
// that lives with the translations). Every layer reads them, so they sit in the lowest one.
//
// `get…` reads a value. `store…` writes only the value; the controls that show a setting are kept in step
// by the `set…` functions of ui/settingsSetters.ts, which own a setting end to end (value, slider, number).

/** Every layer that has an opacity multiplier. */
export type LayerKey =
  | 'quakes'
  | 'pulses'
  | 'depthLines'
  | 'plates'
  | 'continents'
  | 'graticule'
  | 'volcanoes'
  | 'heatFlow'
  | 'grace'
  | 'slab';

export const LAYER_KEYS: readonly LayerKey[] = [
  'quakes',
  'pulses',
  'depthLines',
  'plates',
  'continents',
  'graticule',
  'volcanoes',
  'heatFlow',
  'grace',
  'slab',
];

/** Layers whose multiplier is applied to their materials (the rest fold it into their per-frame alpha). */
export const STATIC_LAYER_KEYS: readonly LayerKey[] = ['plates', 'continents', 'graticule', 'volcanoes', 'heatFlow', 'grace'];

/** Visibility flags of the layers panel. */
export type LayerFlag =
  | 'showQuakes'
  | 'showPulses'
  | 'showQuakeLabels'
  | 'showDepthLines'
  | 'showPlateBoundaries'
  | 'showContinents'
  | 'showGraticule'
  | 'showVolcanoes'
  | 'showHeatFlow'
  | 'showGrace'
  | 'showSlab';

export const MAG_SCALE_MIN = 0;
export const MAG_SCALE_MAX = 10;
export const QUAKE_SIZE_NOTCH_TO_SCALE = 0.1;
export const QUAKE_SIZE_NOTCH_MIN = 1;
export const QUAKE_SIZE_NOTCH_MAX = 10;
export const DAY_TRAIL_MIN = 1;
export const DAY_TRAIL_MAX = 360;
/** Number of mass-change years (2002–2016, 2019–2026); the last one is shown first. */
export const GRACE_YEAR_COUNT = 23;

export const DEFAULT_LAYER_OPACITY: Readonly<Record<LayerKey, number>> = {
  quakes: 1,
  pulses: 1,
  depthLines: 1,
  plates: 1,
  continents: 1,
  graticule: 1,
  volcanoes: 1,
  heatFlow: 1,
  grace: 1,
  slab: 0.45,
};

export const DEFAULT_LAYER_FLAGS: Readonly<Record<LayerFlag, boolean>> = {
  showQuakes: true,
  showPulses: true,
  showQuakeLabels: true,
  showDepthLines: true,
  showPlateBoundaries: true,
  showContinents: true,
  showGraticule: true,
  showVolcanoes: true,
  showHeatFlow: false,
  showGrace: false,
  showSlab: false,
};

export const SETTINGS_DEFAULTS = {
  minMagnitude: 0,
  maxMagnitude: 10,
  dayTrailLength: 7,
  quakeSizeNotch: 1,
  quakeSizeAutoZoom: true,
  rotationSpeed: 0,
  globeOpacity: 0.25,
  /** The photo skin's opacity is kept by the scene (setEarthTexture); this is only its start value. */
  earthTextureOpacity: 0.2,
  quakeBackMinBrightness: 0.1,
  graceYearIndex: GRACE_YEAR_COUNT - 1,
} as const;

let _minMagnitude: number = SETTINGS_DEFAULTS.minMagnitude;
let _maxMagnitude: number = SETTINGS_DEFAULTS.maxMagnitude;
let _dayTrailLength: number = SETTINGS_DEFAULTS.dayTrailLength;
let _quakeSizeNotch: number = SETTINGS_DEFAULTS.quakeSizeNotch;
let _quakeSizeAutoZoom: boolean = SETTINGS_DEFAULTS.quakeSizeAutoZoom;
let _rotationSpeed: number = SETTINGS_DEFAULTS.rotationSpeed;
let _globeOpacity: number = SETTINGS_DEFAULTS.globeOpacity;
let _quakeBackMinBrightness: number = SETTINGS_DEFAULTS.quakeBackMinBrightness;
let _graceYearIndex: number = SETTINGS_DEFAULTS.graceYearIndex;
const _layerOpacity: Record<LayerKey, number> = { ...DEFAULT_LAYER_OPACITY };
const _layerFlags: Record<LayerFlag, boolean> = { ...DEFAULT_LAYER_FLAGS };

function clamp(v: number, lo: number, hi: number): number {
  return Math.min(hi, Math.max(lo, v));
}

/** A finite number, or the fallback when the input is NaN or infinite (a cleared or hostile input value). */
function finiteOr(v: number, fallback: number): number {
  return Number.isFinite(v) ? v : fallback;
}

// Magnitude window -------------------------------------------------------------------------------

export function getMinMagnitude(): number {
  return _minMagnitude;
}

export function getMaxMagnitude(): number {
  return _maxMagnitude;
}

/** Inclusive test against the magnitude window; a missing magnitude counts as 0. */
export function isMagnitudeInWindow(mag: number | null | undefined): boolean {
  const m = typeof mag === 'number' && Number.isFinite(mag) ? mag : 0;
  return m >= _minMagnitude && m <= _maxMagnitude;
}

export function storeMagnitudeWindow(min: number, max: number): void {
  _minMagnitude = clamp(finiteOr(min, _minMagnitude), MAG_SCALE_MIN, MAG_SCALE_MAX);
  _maxMagnitude = clamp(finiteOr(max, _maxMagnitude), MAG_SCALE_MIN, MAG_SCALE_MAX);
}

// Day trail --------------------------------------------------------------------------------------

export function getDayTrailLength(): number {
  return _dayTrailLength;
}

export function storeDayTrailLength(days: number): void {
  _dayTrailLength = clamp(Math.round(finiteOr(days, _dayTrailLength)), DAY_TRAIL_MIN, DAY_TRAIL_MAX);
}

// Marker size ------------------------------------------------------------------------------------

export function getQuakeSizeNotch(): number {
  return _quakeSizeNotch;
}

/** `quakeSizeNotch` × 0.1: level 1 = 0.1, level 10 = 1.0. */
export function getQuakeSizeScale(): number {
  return _quakeSizeNotch * QUAKE_SIZE_NOTCH_TO_SCALE;
}

export function storeQuakeSizeNotch(notch: number): void {
  _quakeSizeNotch = clamp(Math.round(finiteOr(notch, _quakeSizeNotch)), QUAKE_SIZE_NOTCH_MIN, QUAKE_SIZE_NOTCH_MAX);
}

export function getQuakeSizeAutoZoom(): boolean {
  return _quakeSizeAutoZoom;
}

export function storeQuakeSizeAutoZoom(on: boolean): void {
  _quakeSizeAutoZoom = on;
}

// Globe ------------------------------------------------------------------------------------------

/** The user's auto-rotation setting; the frame loop spins by the morph-aware effective speed instead. */
export function getRotationSpeed(): number {
  return _rotationSpeed;
}

export function storeRotationSpeed(v: number): void {
  _rotationSpeed = clamp(finiteOr(v, _rotationSpeed), 0, 0.3);
}

export function getGlobeOpacity(): number {
  return _globeOpacity;
}

export function storeGlobeOpacity(v: number): void {
  _globeOpacity = clamp(finiteOr(v, _globeOpacity), 0, 1);
}

/** The user's far-side brightness floor: 0 = black, 1 = no darkening. */
export function getQuakeBackMinBrightness(): number {
  return _quakeBackMinBrightness;
}

export function storeQuakeBackMinBrightness(v: number): void {
  _quakeBackMinBrightness = clamp(finiteOr(v, _quakeBackMinBrightness), 0, 1);
}

// Layers -----------------------------------------------------------------------------------------

export function getLayerFlag(flag: LayerFlag): boolean {
  return _layerFlags[flag];
}

export function storeLayerFlag(flag: LayerFlag, on: boolean): void {
  _layerFlags[flag] = on;
}

/** The layer's opacity multiplier, 0..1. */
export function getLayerOpacity(key: LayerKey): number {
  return _layerOpacity[key];
}

export function storeLayerOpacity(key: LayerKey, f: number): void {
  _layerOpacity[key] = clamp(finiteOr(f, _layerOpacity[key]), 0, 1);
}

export function getGraceYearIndex(): number {
  return _graceYearIndex;
}

export function storeGraceYearIndex(i: number): void {
  _graceYearIndex = clamp(Math.round(finiteOr(i, _graceYearIndex)), 0, GRACE_YEAR_COUNT - 1);
}

