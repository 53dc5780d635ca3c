// The loaded, unfiltered quake set of the view on screen when that view is one set (a live preset or a
// picked period; a trail of days keeps its days in the trail). It is drawn again from here, so the
// magnitude sliders never need a new fetch.
import type { QuakeFeature } from './quakeFeature';

let _allFeatures: readonly QuakeFeature[] = [];

export function getAllFeatures(): readonly QuakeFeature[] {
  return _allFeatures;
}

/** Replaces the set wholesale; loads never patch it in place. */
export function setAllFeatures(features: readonly QuakeFeature[]): void {
  _allFeatures = features;
}
