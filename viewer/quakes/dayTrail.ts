// The day trail on the globe: the last N days drawn together as one layer, every day at the same opacity.
import { dayTrailDayCount, dayTrailFeatures } from './dayTrailHistory';
import { describeDrawnSet } from './drawnSetReadout';
import { addQuakeLayer, clearQuakes } from './markers';

export { dayTrailDates, dayTrailDayCount, pushDayToTrail, resetDayTrail, trimDayTrail } from './dayTrailHistory';

/** Redraws the whole trail; the readouts describe it whenever it holds a day. */
export function renderDayTrail(): void {
  clearQuakes();
  const drawn = addQuakeLayer(dayTrailFeatures(), 0.9, 0.35);
  if (dayTrailDayCount() > 0) describeDrawnSet(drawn);
}
