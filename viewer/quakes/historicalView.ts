// The historical view's set: the embedded catalogue of the strongest quakes since 1900, which the globe shows
// in place of the loaded set while a historical list is chosen (an overlay of the owner of what is on screen).
import { parseHistoricalQuakes } from './historicalCatalogue';
import type { QuakeFeature } from './quakeFeature';

let _historicalQuakeFeatures: QuakeFeature[] | null = null;

/** The catalogue as quake features, parsed on first use; a missing or broken block gives none. */
export function historicalQuakeFeatures(): QuakeFeature[] {
  if (_historicalQuakeFeatures) return _historicalQuakeFeatures;
  const source = document.getElementById('historicalQuakes')?.textContent;
  if (!source) {
    _historicalQuakeFeatures = [];
    return _historicalQuakeFeatures;
  }
  try {
    _historicalQuakeFeatures = parseHistoricalQuakes(source);
  } catch (err) {
    console.warn('Historical earthquake catalogue failed to parse', err);
    _historicalQuakeFeatures = [];
  }
  return _historicalQuakeFeatures;
}
