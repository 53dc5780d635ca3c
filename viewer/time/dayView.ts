// One playback day on the globe: the day's events added to the trail of the days before it.
import { fetchDayFeatures, isDayCached, prefetchUpcomingDays } from '../quakes/dayFetch';
import { pushDayToTrail } from '../quakes/dayTrail';
import { formatDayLabel } from '../runtime/translate';
import { beginView, failView, recordsInWindow, settleView } from './onScreen';
import type { PlayDirection } from './playbackLoop';
import { LOADING } from './viewState';

/** Shows one day; a failure is reported and resolves, so playback moves on to the next day. */
export async function loadDayData(date: Date, direction: PlayDirection): Promise<void> {
  const label = (): string => formatDayLabel(date);
  const message = isDayCached(date) ? { key: 'status_cached' } : LOADING;
  const token = beginView({ source: 'day', marks: { kind: 'day', ms: date.getTime() }, label, message });
  try {
    const features = await fetchDayFeatures(date);
    const store = () => {
      pushDayToTrail(date, features);
      // That day's own count, not the trail's.
      return { key: 'status_day_records', vars: { label, n: recordsInWindow(features) } };
    };
    if (!settleView(token, store, { source: 'loadDayData:' + label(), features })) return;
    if (direction !== 0) prefetchUpcomingDays(date, direction);
  } catch (err) {
    console.error(`Day ${label()} could not be loaded:`, err);
    failView(token, { key: 'status_error_day' });
  }
}
