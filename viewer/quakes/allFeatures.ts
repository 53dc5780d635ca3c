// The currently loaded, unfiltered quake set: whatever the last live feed, period or trailing window
// produced. Every display is rebuilt from it, so the magnitude sliders never need a new fetch.
import type { QuakeFeature } from './quakeFeature';

let _allFeatures: readonly QuakeFeature[] = [];

export function getAllFeatures(): readonly QuakeFeature[] {
  return _allFeatures;
}

/** Replaces the set wholesale; loads never patch it in place. */
export function setAllFeatures(features: readonly QuakeFeature[]): void {
  _allFeatures = features;
}
