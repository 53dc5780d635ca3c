// Setters that own one setting end to end: the value the renderer reads, the slider position and the
// number beside it, so a value can never reach the scene while the panel shows another. Every control
// is optional; a missing element is skipped.
import { setFacingShadedBackDarken } from '../runtime/lineMaterial';
import { easeMorph, flatMode, flatMorph } from '../runtime/morph';
import { currentDepthScaleMode } from '../runtime/projection';
import { globeMesh, prismMesh } from '../runtime/scene';
import { t } from './i18n';
import {
  getDayTrailLength,
  getGlobeOpacity,
  getLayerFlag,
  getQuakeBackMinBrightness,
  getQuakeSizeAutoZoom,
  getQuakeSizeNotch,
  getRotationSpeed,
  storeDayTrailLength,
  storeGlobeOpacity,
  storeQuakeBackMinBrightness,
  storeQuakeSizeAutoZoom,
  storeQuakeSizeNotch,
  storeRotationSpeed,
} from '../runtime/settings';

// The prism body is drawn fainter than the globe surface it stands in for.
const PRISM_OPACITY_SHARE = 0.55;

function inputById(id: string): HTMLInputElement | null {
  const el = document.getElementById(id);
  return el instanceof HTMLInputElement ? el : null;
}

function writeControl(sliderId: string, valueId: string | null, value: number, text: string): void {
  const slider = inputById(sliderId);
  if (slider) slider.value = String(value);
  const out = valueId ? document.getElementById(valueId) : null;
  if (out) out.textContent = text;
}

export function setGlobeOpacity(v: number): void {
  storeGlobeOpacity(v);
  const value = getGlobeOpacity();
  writeControl('globeOpacityRange', 'opacityVal', value, value.toFixed(2));
  if (globeMesh) globeMesh.material.opacity = value;
  if (prismMesh) prismMesh.material.opacity = value * PRISM_OPACITY_SHARE * easeMorph(flatMorph);
}

/** Far-side darkening for markers and every facing-shaded line material at once. */
export function setBackDarken(v: number): void {
  storeQuakeBackMinBrightness(v);
  const value = getQuakeBackMinBrightness();
  setFacingShadedBackDarken(value);
  // On the flat map the row is pinned and shows its pinned value; the user's value returns with the globe.
  if (!flatMode) writeControl('backDarken', 'backDarkenVal', value, value.toFixed(2));
}

/** The user's auto-rotation speed; pinned to 0 on screen while the flat map is selected. */
export function setRotationSpeed(v: number): void {
  storeRotationSpeed(v);
  const value = getRotationSpeed();
  if (!flatMode) writeControl('rotSpeed', 'rotVal', value, value.toFixed(2));
}

/** Marker size level; a per-frame scale, so nothing is rebuilt. */
export function setQuakeSizeNotch(notch: number): void {
  storeQuakeSizeNotch(notch);
  const value = getQuakeSizeNotch();
  writeControl('quakeSize', 'quakeSizeVal', value, String(value));
}

/** "Auto": constant on-screen marker size at any camera distance. The size slider stays live either way. */
export function setQuakeSizeAuto(on: boolean): void {
  storeQuakeSizeAutoZoom(on);
  const box = inputById('quakeSizeAutoToggle');
  if (box) box.checked = getQuakeSizeAutoZoom();
}

/** Days kept by the day trail: value, slider and its language-dependent text. */
export function setDayTrailLength(days: number): void {
  storeDayTrailLength(days);
  const value = getDayTrailLength();
  writeControl('trailLength', 'trailLengthVal', value, `${value} ${t('unit_days')}`);
}

/** Rewrites the hint's key together with its text, so a later language switch shows the right sentence. */
export function syncDepthScaleHint(): void {
  const hint = document.getElementById('depthScaleHint');
  if (!hint) return;
  const key = currentDepthScaleMode() === 'real' ? 'settings_depthscale_hint_real' : 'settings_depthscale_hint_exaggerated';
  hint.setAttribute('data-i18n', key);
  hint.textContent = t(key);
}

/** The legend's plate-boundary row is shown exactly while plate boundaries are on. */
export function updateLegendPlateRow(): void {
  const row = document.getElementById('legendPlates');
  if (row) row.style.display = getLayerFlag('showPlateBoundaries') ? '' : 'none';
}
