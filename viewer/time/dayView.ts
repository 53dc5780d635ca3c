// One playback day on the globe: the day's events added to the trail of the days before it.
import { fetchDayFeatures, isDayCached, prefetchUpcomingDays } from '../quakes/dayFetch';
import { pushDayToTrail, renderDayTrail } from '../quakes/dayTrail';
import { logFeatureCoverage } from '../quakes/feeds';
import { exitHistoricalQuakeView } from '../quakes/historicalView';
import { quakeMag } from '../quakes/quakeFeature';
import { claimQuakeView } from '../quakes/quakeView';
import { isMagnitudeInWindow } from '../runtime/settings';
import { setStatus } from '../runtime/statusLine';
import { formatDayLabel } from '../runtime/translate';
import { exitAftershockMode } from './aftershock';
import { loadMayDraw } from './loadMayDraw';
import type { PlayDirection } from './playbackLoop';
import { syncTimelineToDay } from './timelineStrip';

/** Shows one day; a failure is reported and resolves, so playback moves on to the next day. */
export async function loadDayData(date: Date, direction: PlayDirection): Promise<void> {
  exitAftershockMode({ rebuild: false });
  exitHistoricalQuakeView();
  const claim = claimQuakeView();
  const label = (): string => formatDayLabel(date);
  syncTimelineToDay(date, label);
  setStatus(isDayCached(date) ? 'status_cached' : 'status_loading');
  try {
    const features = await fetchDayFeatures(date);
    if (!loadMayDraw(claim)) return;
    pushDayToTrail(date, features);
    renderDayTrail();
    logFeatureCoverage('loadDayData:' + label(), features);
    // That day's own count, not the trail's.
    let n = 0;
    for (const f of features) if (isMagnitudeInWindow(quakeMag(f))) n += 1;
    setStatus('status_day_records', { label, n });
    if (direction !== 0) prefetchUpcomingDays(date, direction);
  } catch (err) {
    console.error(`Day ${label()} could not be loaded:`, err);
    if (loadMayDraw(claim)) setStatus('status_error_day');
  }
}
