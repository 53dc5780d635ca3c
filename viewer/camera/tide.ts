// Moon phase and tidal force at an event's time, from the leading terms of the low-precision lunar theory
// (Meeus, Astronomical Algorithms, ch. 47). Good to a fraction of a degree, which is all a phase glyph and a
// weak–strong bar need.
import { t } from '../runtime/translate';
import { escapeHtml } from '../runtime/escape';

export interface TideReadout {
  /** 0 new moon … 4 full moon … 7 waning crescent. */
  phaseIndex: number;
  /** Illuminated fraction of the disc, 0..1. */
  illum: number;
  /** Combined lunar and solar tidal force, 0 (neap at apogee) … 1 (spring at perigee). */
  level: number;
}

const J2000_MS = 946728000000;
const DAY_MS = 86400000;
const RAD = Math.PI / 180;
const MEAN_MOON_DISTANCE_KM = 384400;
const SUN_SHARE = 0.46;
const TIDE_LO = (MEAN_MOON_DISTANCE_KM / 406700) ** 3 - SUN_SHARE;
const TIDE_HI = (MEAN_MOON_DISTANCE_KM / 356400) ** 3 + SUN_SHARE;
const MOON_GLYPHS = ['🌑', '🌒', '🌓', '🌔', '🌕', '🌖', '🌗', '🌘'];
const PHASE_KEYS = [
  'moon_phase_0',
  'moon_phase_1',
  'moon_phase_2',
  'moon_phase_3',
  'moon_phase_4',
  'moon_phase_5',
  'moon_phase_6',
  'moon_phase_7',
] as const;

export function tideAt(ms: number): TideReadout {
  const days = (ms - J2000_MS) / DAY_MS;
  const D = (297.8502 + 12.19074912 * days) * RAD;
  const M = (357.5291 + 0.98560028 * days) * RAD;
  const Mp = (134.9634 + 13.06499295 * days) * RAD;
  const elongation =
    D / RAD +
    6.289 * Math.sin(Mp) -
    2.1 * Math.sin(M) +
    1.274 * Math.sin(2 * D - Mp) +
    0.658 * Math.sin(2 * D) +
    0.214 * Math.sin(2 * Mp);
  const e = ((elongation % 360) + 360) % 360;
  const distanceKm =
    385000.56 - 20905.355 * Math.cos(Mp) - 3699.111 * Math.cos(2 * D - Mp) - 2955.968 * Math.cos(2 * D);
  const moon = (MEAN_MOON_DISTANCE_KM / distanceKm) ** 3;
  // The lunar and solar semidiurnal bulges add as vectors: aligned at new and full moon, crossed at the quarters.
  const amp = Math.sqrt(moon * moon + SUN_SHARE * SUN_SHARE + 2 * moon * SUN_SHARE * Math.cos(2 * e * RAD));
  const level = Math.min(1, Math.max(0, (amp - TIDE_LO) / (TIDE_HI - TIDE_LO)));
  return {
    phaseIndex: Math.round(e / 45) % 8,
    illum: (1 - Math.cos(e * RAD)) / 2,
    level,
  };
}

function tideBandKey(level: number): 'tide_weak' | 'tide_moderate' | 'tide_strong' {
  if (level < 0.34) return 'tide_weak';
  if (level < 0.67) return 'tide_moderate';
  return 'tide_strong';
}

/** The callout's Moon and tide block for an event time, or '' when the time is unknown. */
export function tideHtmlFor(ms: number | null | undefined): string {
  if (!ms) return '';
  const tide = tideAt(ms);
  const pct = Math.round(tide.level * 100);
  return (
    `<div class="t-tide" title="${escapeHtml(t('tide_hint'))}">` +
    `<div>${escapeHtml(t('moon_phase'))}: ${MOON_GLYPHS[tide.phaseIndex]} ${escapeHtml(t(PHASE_KEYS[tide.phaseIndex]))}` +
    ` (${Math.round(tide.illum * 100)}%)</div>` +
    `<div>${escapeHtml(t('tide_force'))}:<progress class="tide-bar" max="100" value="${pct}"></progress>` +
    `${escapeHtml(t(tideBandKey(tide.level)))}</div>` +
    `</div>`
  );
}
