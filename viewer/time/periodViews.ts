// The past periods put on the globe: a picked week, month or year as one set, and the trailing day range
// ending today as a trail of days (the picture a paused playback leaves).
import { bucketByLocalDay, trailingDaysWindow } from '../quakes/dayBuckets';
import { pushDayToTrail, resetDayTrail } from '../quakes/dayTrail';
import { dayTrailDays } from '../quakes/dayTrailHistory';
import { fetchRangeFeatures } from '../quakes/rangeQuery';
import { addLocalDays } from './calendar';
import { beginView, failView, recordsInWindow, settleView, storeLoadedSet } from './onScreen';
import { setPlayDate, stopPlayback } from './player';
import { lastDaysLabel, lastDaysMarks, type PeriodLabel } from './timelineStrip';
import { LOADING, type TimelineMarks } from './viewState';

/** Fetches [startISO, endISO) with every magnitude and draws it; never rejects, the status line tells. */
export async function loadCustomRange(startISO: string, endISO: string, label: PeriodLabel, marks: TimelineMarks): Promise<void> {
  const token = beginView({ source: 'period', marks, label, message: LOADING });
  try {
    const features = await fetchRangeFeatures(startISO, endISO);
    const store = () => {
      storeLoadedSet(features);
      return { key: 'status_period_records', vars: { label, n: recordsInWindow(features) } };
    };
    settleView(token, store, { source: 'loadCustomRange:' + label(), features });
  } catch (err) {
    console.error(`Period ${startISO} to ${endISO} could not be loaded:`, err);
    // The picture on screen stays as it was.
    failView(token, { key: 'status_error_period' });
  }
}

/** The last `days` local days up to today as a trail of days; never rejects. */
export async function showTrailingDays(days: number): Promise<void> {
  stopPlayback();
  const window = trailingDaysWindow(new Date(), days);
  const label = lastDaysLabel(days);
  const token = beginView({ source: 'trail', marks: lastDaysMarks(days), label, message: LOADING });
  try {
    const features = await fetchRangeFeatures(window.startISO, window.endISO);
    const store = () => {
      resetDayTrail();
      bucketByLocalDay(features, window.first, days).forEach((bucket, i) => pushDayToTrail(addLocalDays(window.first, i), bucket));
      // The days the trail holds, which a shorter day range chosen meanwhile may have cut.
      return { key: 'status_period_records', vars: { label, n: dayTrailDays().reduce((n, day) => n + recordsInWindow(day.features), 0) } };
    };
    // ▶ and ◀ go on from today.
    if (settleView(token, store, { source: 'showTrailingDays:' + days, features })) setPlayDate(window.last);
  } catch (err) {
    console.error(`The last ${days} days could not be loaded:`, err);
    failView(token, { key: 'status_error_period' });
  }
}
