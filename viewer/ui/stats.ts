// The readouts of the drawn set: largest quake, average depth and the two ends of the legend's magnitude key.
import { quakePlace, type QuakeFeature } from '../quakes/quakeFeature';
import { formatMagnitude, summariseQuakes } from '../quakes/quakeStats';
import { renderRecentList } from './lists';

const EMPTY_STAT = '–';
const EMPTY_MAG = 'M–';

function setText(id: string, text: string): void {
  const el = document.getElementById(id);
  if (el) el.textContent = text;
}

function span(className: string, text: string): HTMLSpanElement {
  const el = document.createElement('span');
  el.className = className;
  el.textContent = text;
  return el;
}

/** Describes exactly the features drawn, then rebuilds the recent list from them. */
export function updateStats(filtered: readonly QuakeFeature[]): void {
  const summary = summariseQuakes(filtered);
  const statMax = document.getElementById('statMax');
  if (!summary) {
    if (statMax) statMax.textContent = EMPTY_STAT;
    setText('statDepth', EMPTY_STAT);
    setText('magLegendMin', EMPTY_MAG);
    setText('magLegendMax', EMPTY_MAG);
  } else {
    if (statMax) {
      const sep = span('stat-sep', ' · ');
      sep.setAttribute('aria-hidden', 'true');
      // The place comes from the network: inserted as text, never as markup.
      statMax.replaceChildren(
        span('stat-mag', formatMagnitude(summary.largestMag)),
        sep,
        span('stat-place', quakePlace(summary.largest) ?? '—'),
      );
    }
    setText('statDepth', `${summary.averageDepthKm.toFixed(1)} km`);
    setText('magLegendMin', formatMagnitude(summary.smallestMag));
    setText('magLegendMax', formatMagnitude(summary.largestMag));
  }
  renderRecentList(filtered);
}

