// Whether a period, trail or day load may still draw its answer when it arrives. Each such load leaves the
// replay and the historical view as it begins, so finding either on screen means the user chose it later.
import { showingHistoricalQuakes } from '../quakes/historicalView';
import { ownsQuakeView, type QuakeViewClaim } from '../quakes/quakeView';
import { isAftershockMode } from './aftershock';

export function loadMayDraw(claim: QuakeViewClaim): boolean {
  return ownsQuakeView(claim) && !isAftershockMode() && !showingHistoricalQuakes();
}
