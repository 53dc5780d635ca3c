// The past periods put on the globe: a picked week, month or year as one set, and the trailing day range
// ending today as a trail of days (the picture a paused playback leaves).
import { logFeatureCoverage, setAllFeatures } from '../quakes/feeds';
import { exitHistoricalQuakeView } from '../quakes/historicalView';
import { bucketByLocalDay, trailingDaysWindow } from '../quakes/dayBuckets';
import { pushDayToTrail, redrawDayTrailPaced, resetDayTrail } from '../quakes/dayTrail';
import { buildQuakesInSlices, quakeRecords } from '../quakes/markers';
import { claimQuakeView } from '../quakes/quakeView';
import { fetchRangeFeatures } from '../quakes/rangeQuery';
import { setStatus } from '../runtime/statusLine';
import { exitAftershockMode } from './aftershock';
import { addLocalDays } from './calendar';
import { loadMayDraw } from './loadMayDraw';
import { setPlayDate, stopPlayback } from './player';
import { lastDaysLabel, syncTimelineToRelativeRange, type PeriodLabel } from './timelineStrip';

/** Fetches [startISO, endISO) with every magnitude and draws it; never rejects, the status line tells. */
export async function loadCustomRange(startISO: string, endISO: string, label: PeriodLabel): Promise<void> {
  exitHistoricalQuakeView();
  const claim = claimQuakeView();
  setStatus('status_loading');
  try {
    const features = await fetchRangeFeatures(startISO, endISO);
    if (!loadMayDraw(claim)) return;
    setAllFeatures(features);
    // A year is built over many tasks; whatever cleared the globe meanwhile has taken over.
    const drawn = await buildQuakesInSlices(features);
    if (drawn === null || !loadMayDraw(claim)) return;
    logFeatureCoverage('loadCustomRange:' + label(), features);
    setStatus('status_period_records', { label, n: drawn.length });
  } catch (err) {
    console.error(`Period ${startISO} to ${endISO} could not be loaded:`, err);
    // The picture on screen stays as it was; a newer load writes its own status.
    if (loadMayDraw(claim)) setStatus('status_error_period');
  }
}

/** The last `days` local days up to today as a trail of days; never rejects. */
export async function showTrailingDays(days: number): Promise<void> {
  stopPlayback();
  exitAftershockMode({ rebuild: false });
  exitHistoricalQuakeView();
  const claim = claimQuakeView();
  const window = trailingDaysWindow(new Date(), days);
  const label = lastDaysLabel(days);
  setStatus('status_loading');
  try {
    const features = await fetchRangeFeatures(window.startISO, window.endISO);
    if (!loadMayDraw(claim)) return;
    setAllFeatures(features);
    const buckets = bucketByLocalDay(features, window.first, days);
    resetDayTrail();
    buckets.forEach((bucket, i) => pushDayToTrail(addLocalDays(window.first, i), bucket));
    // A long trail is built over many tasks; whatever cleared the globe meanwhile has taken over.
    if (!(await redrawDayTrailPaced()) || !loadMayDraw(claim)) return;
    logFeatureCoverage('showTrailingDays:' + days, features);
    setPlayDate(window.last);
    syncTimelineToRelativeRange(days, label);
    setStatus('status_period_records', { label, n: quakeRecords.length });
  } catch (err) {
    console.error(`The last ${days} days could not be loaded:`, err);
    if (loadMayDraw(claim)) setStatus('status_error_period');
  }
}
