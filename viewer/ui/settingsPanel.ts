// The settings panel's controls: each one is bound once at boot and painted from the settings state,
// so every start shows the defaults whatever the page's form controls held before.
import { dayTrailDayCount, trimDayTrail } from '../quakes/dayTrail';
import { connectGlobeSettings, onDepthScaleChange, setDepthScaleMode, syncGlobeOnlySettings } from '../runtime/morph';
import { setEarthTexture } from '../runtime/scene';
import { redrawOnScreen, trailShortened } from '../time/onScreen';
import { showTrailingDays } from '../time/periodViews';
import { isPlaying } from '../time/player';
import {
  formatMagnitudeWindow,
  isMinHandleOnTop,
  magnitudeFill,
  moveMaxHandle,
  moveMinHandle,
  type MagnitudeWindow,
} from './magnitudeWindow';
import {
  getDayTrailLength,
  getGlobeOpacity,
  getMaxMagnitude,
  getMinMagnitude,
  getQuakeBackMinBrightness,
  getQuakeSizeAutoZoom,
  getQuakeSizeNotch,
  getRotationSpeed,
  SETTINGS_DEFAULTS,
  storeMagnitudeWindow,
} from '../runtime/settings';
import {
  setBackDarken,
  setDayTrailLength,
  setGlobeOpacity,
  setQuakeSizeAuto,
  setQuakeSizeNotch,
  setRotationSpeed,
  syncDepthScaleHint,
} from './settingsSetters';

// Stacking of the two magnitude handles: the one on top takes the pointer where they overlap.
const HANDLE_Z_TOP = '3';
/** A committed day range waits this long for a newer commit before it loads. */
const TRAIL_COMMIT_DEBOUNCE_MS = 150;
const HANDLE_Z_BELOW = '2';

function inputById(id: string): HTMLInputElement | null {
  const el = document.getElementById(id);
  return el instanceof HTMLInputElement ? el : null;
}

function onSliderInput(id: string, apply: (value: number) => void): void {
  const slider = inputById(id);
  slider?.addEventListener('input', () => {
    const v = parseFloat(slider.value);
    if (Number.isFinite(v)) apply(v);
  });
}

function currentMagnitudeWindow(): MagnitudeWindow {
  return { min: getMinMagnitude(), max: getMaxMagnitude() };
}

/** Fill bar, value text and handle stacking from the stored window. */
function paintMagnitudeWindow(): void {
  const win = currentMagnitudeWindow();
  const minEl = inputById('magFilterMin');
  const maxEl = inputById('magFilterMax');
  if (minEl) minEl.value = win.min.toFixed(1);
  if (maxEl) maxEl.value = win.max.toFixed(1);
  const fill = document.getElementById('magRangeFill');
  if (fill) {
    const { leftPct, widthPct } = magnitudeFill(win);
    fill.style.left = `${leftPct}%`;
    fill.style.width = `${widthPct}%`;
  }
  const out = document.getElementById('magVal');
  if (out) out.textContent = formatMagnitudeWindow(win);
  const minOnTop = isMinHandleOnTop(win);
  if (minEl) minEl.style.zIndex = minOnTop ? HANDLE_Z_TOP : HANDLE_Z_BELOW;
  if (maxEl) maxEl.style.zIndex = minOnTop ? HANDLE_Z_BELOW : HANDLE_Z_TOP;
}

function wireMagnitudeWindow(): void {
  const bind = (id: string, move: (win: MagnitudeWindow, v: number) => MagnitudeWindow): void => {
    const slider = inputById(id);
    slider?.addEventListener('input', () => {
      const v = parseFloat(slider.value);
      if (!Number.isFinite(v)) return;
      const next = move(currentMagnitudeWindow(), v);
      storeMagnitudeWindow(next.min, next.max);
      paintMagnitudeWindow();
      redrawOnScreen();
    });
  };
  bind('magFilterMin', moveMinHandle);
  bind('magFilterMax', moveMaxHandle);
  paintMagnitudeWindow();
}

function wireTrailLength(): void {
  onSliderInput('trailLength', (v) => {
    setDayTrailLength(v);
    const before = dayTrailDayCount();
    trimDayTrail(getDayTrailLength());
    if (dayTrailDayCount() < before) trailShortened();
  });
  // A release of the handle or a keyboard step commits: the trailing days are loaded, except during
  // playback, where the value only sets the trail's length.
  let commitTimer: ReturnType<typeof setTimeout> | undefined;
  inputById('trailLength')?.addEventListener('change', () => {
    clearTimeout(commitTimer);
    if (isPlaying()) return;
    commitTimer = setTimeout(() => {
      if (!isPlaying()) void showTrailingDays(getDayTrailLength());
    }, TRAIL_COMMIT_DEBOUNCE_MS);
  });
  setDayTrailLength(getDayTrailLength());
}

function wireQuakeSize(): void {
  onSliderInput('quakeSize', setQuakeSizeNotch);
  const auto = inputById('quakeSizeAutoToggle');
  auto?.addEventListener('change', () => setQuakeSizeAuto(auto.checked));
  setQuakeSizeNotch(getQuakeSizeNotch());
  setQuakeSizeAuto(getQuakeSizeAutoZoom());
}

function wireGlobeSettings(): void {
  connectGlobeSettings({
    globeOpacity: getGlobeOpacity,
    rotationSpeed: getRotationSpeed,
    backMinBrightness: getQuakeBackMinBrightness,
  });
  onSliderInput('rotSpeed', setRotationSpeed);
  onSliderInput('globeOpacityRange', setGlobeOpacity);
  onSliderInput('earthTexRange', setEarthTexture);
  onSliderInput('backDarken', setBackDarken);
  setRotationSpeed(getRotationSpeed());
  setGlobeOpacity(getGlobeOpacity());
  setBackDarken(getQuakeBackMinBrightness());
  const tex = inputById('earthTexRange');
  if (tex) tex.value = String(SETTINGS_DEFAULTS.earthTextureOpacity);
  setEarthTexture(SETTINGS_DEFAULTS.earthTextureOpacity);
  syncGlobeOnlySettings();
}

/**
 * The scene is built at the exaggerated base; the checked option (true scale by default) is applied
 * through the normal mode change, so both directions take the same path.
 */
function wireDepthScale(): void {
  const radios = document.querySelectorAll<HTMLInputElement>('input[name="depthScale"]');
  radios.forEach((radio) => {
    radio.addEventListener('change', () => {
      if (!radio.checked) return;
      setDepthScaleMode(radio.value);
      syncDepthScaleHint();
    });
  });
  const real = inputById('depthScaleReal');
  if (real) real.checked = true;
  const checked = Array.from(radios).find((r) => r.checked);
  if (checked) setDepthScaleMode(checked.value);
  syncDepthScaleHint();
  // Depth is baked into the quake layer's vertices: every later switch redraws whatever the layer shows.
  onDepthScaleChange(redrawOnScreen);
}

export function wireSettingsPanel(): void {
  wireMagnitudeWindow();
  wireTrailLength();
  wireQuakeSize();
  wireGlobeSettings();
  wireDepthScale();
}
