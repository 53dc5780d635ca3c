// The day trail on the globe: the last N days drawn together, every day at the same opacity. Each day is a
// quake layer of its own, so a playback step draws only the day it adds and takes away only the days that
// left the trail: with a long trail a step costs one day's markers instead of the whole trail's.
import { dayTrailDayCount, dayTrailDays, type TrailDay } from './dayTrailHistory';
import { describeDrawnSet } from './drawnSetReadout';
import { WorkPacer } from '../runtime/workPacer';
import {
  clearQuakes,
  drawQuakeLayer,
  prepareQuakeLayer,
  quakeClearCount,
  removeQuakeLayer,
  showQuakeLayer,
  type PendingLayer,
  type QuakeLayer,
} from './markers';
import type { QuakeFeature } from './quakeFeature';

export { dayTrailDates, dayTrailDayCount, pushDayToTrail, resetDayTrail, trimDayTrail } from './dayTrailHistory';

interface DrawnDay {
  day: TrailDay;
  layer: QuakeLayer | null;
  drawn: readonly QuakeFeature[];
}

// The days on the globe, oldest first, and the clear they were drawn after; any later clear took them away.
let _drawnDays: DrawnDay[] = [];
let _drawnAfterClear = -1;

function drawDay(day: TrailDay): DrawnDay {
  const { layer, kept } = drawQuakeLayer(day.features, 0.9, 0.35);
  return { day, layer, drawn: kept };
}

function describeTrail(): void {
  if (dayTrailDayCount() === 0) return;
  const drawn: QuakeFeature[] = [];
  for (const d of _drawnDays) for (const f of d.drawn) drawn.push(f);
  describeDrawnSet(drawn);
}

/** Draws the whole trail from scratch: after anything that changes how every quake is drawn (filter, depth scale). */
export function redrawDayTrail(): void {
  clearQuakes();
  _drawnDays = dayTrailDays().map(drawDay);
  _drawnAfterClear = quakeClearCount();
  describeTrail();
}

/**
 * `redrawDayTrail` for trails as long as a year: the days are built hidden, with pauses between runs of work
 * (`WorkPacer`), then shown together. Resolves false when the globe was cleared meanwhile (that clear took the
 * hidden days with it).
 */
export async function redrawDayTrailPaced(pacer = new WorkPacer()): Promise<boolean> {
  clearQuakes();
  const clearedAt = quakeClearCount();
  const days = dayTrailDays();
  const built: (PendingLayer | null)[] = [];
  for (const day of days) {
    if (built.length > 0) {
      await pacer.between();
      if (quakeClearCount() !== clearedAt) return false;
    }
    built.push(prepareQuakeLayer(day.features, 0.9, 0.35));
  }
  _drawnDays = days.map((day, i) => {
    const layer = built[i];
    if (layer) showQuakeLayer(layer);
    return { day, layer: layer?.layer ?? null, drawn: layer?.kept ?? [] };
  });
  _drawnAfterClear = clearedAt;
  describeTrail();
  return true;
}

/**
 * Brings the globe up to the trail: days that left it are taken away, new days drawn after the others, the
 * rest left as drawn. Anything else (a cleared globe, days reordered, a day with fresh quakes leaving) is
 * drawn from scratch.
 */
export function renderDayTrail(): void {
  const days = dayTrailDays();
  const held = new Set(days);
  const staying = _drawnDays.filter((d) => held.has(d.day));
  const leaving = _drawnDays.filter((d) => !held.has(d.day));
  const inPlace =
    _drawnAfterClear === quakeClearCount() &&
    staying.every((d, i) => d.day === days[i]) &&
    leaving.every((d) => !d.layer?.hasFresh);
  if (!inPlace) {
    redrawDayTrail();
    return;
  }
  for (const d of leaving) if (d.layer) removeQuakeLayer(d.layer);
  _drawnDays = [...staying, ...days.slice(staying.length).map(drawDay)];
  describeTrail();
}
