// The historical view: while it is on, the globe shows the embedded catalogue of the strongest quakes since
// 1900 instead of the loaded set. This module owns its flag, the parsed catalogue and the view's exit, which
// every explicit request to show a period calls first.
import type { TemplateVars } from '../runtime/translate';
import { parseHistoricalQuakes } from './historicalCatalogue';
import type { QuakeFeature } from './quakeFeature';

/** A status-line message as the status line keeps it: its key and values. */
export interface StatusMessage {
  key: string;
  vars?: TemplateVars;
}

let _historicalQuakeFeatures: QuakeFeature[] | null = null;
let _showingHistoricalQuakes = false;
let _liveStatus: StatusMessage | null = null;
let _onExit: () => void = () => undefined;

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

export function showingHistoricalQuakes(): boolean {
  return _showingHistoricalQuakes;
}

/** The historical view takes over the globe; the status text of the live view is kept to put back later. */
export function enterHistoricalQuakeView(currentStatus: StatusMessage): void {
  if (!_showingHistoricalQuakes) _liveStatus = currentStatus;
  _showingHistoricalQuakes = true;
}

/** Leaves the view through the list panel; returns the status the live view had, if any. */
export function leaveHistoricalQuakeView(): StatusMessage | null {
  _showingHistoricalQuakes = false;
  const saved = _liveStatus;
  _liveStatus = null;
  return saved;
}

/** The list panel's reset to the recent list, which lives above this layer. */
export function registerHistoricalViewExit(onExit: () => void): void {
  _onExit = onExit;
}

/**
 * Called before a period, trail, playback day or aftershock replay is drawn: without it the flag would stay
 * set, and the next feed load would swap the freshly drawn period back to the historical set. Returns the
 * live view's status it had kept (none when the view was not showing), for a replay that returns there.
 */
export function exitHistoricalQuakeView(): StatusMessage | null {
  if (!_showingHistoricalQuakes) return null;
  _showingHistoricalQuakes = false;
  const saved = _liveStatus;
  _liveStatus = null;
  _onExit();
  return saved;
}
