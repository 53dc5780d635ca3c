// The live catalogue: one of the eight USGS real-time presets, completed by the EMSC events of the same
// window, put on the globe and reported in the status line. Loads are neither cancelled nor sequenced;
// whichever settles last decides what is shown.
import { bootFail, bootOk, bootStep } from '../runtime/boot';
import { featuresOf, getServiceJson } from '../runtime/publicServices';
import { getMaxMagnitude, getMinMagnitude } from '../runtime/settings';
import { setStatus } from '../runtime/statusLine';
import { setAllFeatures } from './allFeatures';
import { fetchEmscWindow } from './emsc';
import { feedUrl } from './feedCatalog';
import { beginLoad, endLoad } from '../runtime/loadingIndicator';
import { historicalQuakeFeatures, showingHistoricalQuakes } from './historicalView';
import { buildQuakes, quakeRecords } from './markers';
import { dedupeMergedQuakes } from './merge';
import { claimQuakeView, ownsQuakeView } from './quakeView';
import { isAftershockMode, rebuildAftershockLayer } from '../time/aftershock';
import { formatFeatureCoverage, toQuakeFeatures, type QuakeFeature } from './quakeFeature';

export { getAllFeatures, setAllFeatures } from './allFeatures';
export {
  DEFAULT_FEED_KEY,
  FEED_KEYS,
  FEED_RANGE_DAYS,
  FEED_WINDOW_DAYS,
  feedRangeDays,
  feedUrl,
  feedWindowDays,
  isoDayUTC,
  type FeedKey,
} from './feedCatalog';
export { getFeatureMagStats } from './quakeFeature';

/** One console line telling how much of a load reached the globe: features fetched against markers drawn. */
export function logFeatureCoverage(source: string, features: readonly QuakeFeature[]): void {
  console.info(
    formatFeatureCoverage(source, features, quakeRecords.length, [getMinMagnitude(), getMaxMagnitude()]),
  );
}

async function fetchFeedFeatures(key: string): Promise<QuakeFeature[]> {
  return toQuakeFeatures(featuresOf(await getServiceJson(feedUrl(key))));
}

function clearGlobeAfterFailure(): void {
  try {
    buildQuakes([]);
  } catch (err) {
    console.error('Clearing the quake layer failed:', err);
  }
}

/** Loads, merges and shows one preset feed. Never rejects: failures end in the status line. */
export async function loadFeed(key: string): Promise<void> {
  const feedStep = 'usgs feed · ' + key;
  const emscStep = 'emsc euro-med';
  const claim = claimQuakeView();
  setStatus('status_loading');
  beginLoad();
  bootStep(feedStep);
  bootStep(emscStep);
  try {
    const [usgs, emsc] = await Promise.all([fetchFeedFeatures(key), fetchEmscWindow(key)]);
    const merged = dedupeMergedQuakes(usgs, emsc);
    if (!ownsQuakeView(claim)) {
      // A later pick owns the globe; this answer only closes its boot steps.
      bootOk(feedStep, '0 events');
      bootOk(emscStep, emsc.length + ' events');
      return;
    }
    setAllFeatures(merged);
    const drawn = buildQuakes(merged).length;
    logFeatureCoverage('loadFeed:' + key, merged);
    setStatus('status_records', { n: drawn });
    bootOk(feedStep, drawn + ' events');
    bootOk(emscStep, emsc.length + ' events');
    // A replay on screen stays there; the new live data waits underneath for "Back to live".
    if (isAftershockMode()) rebuildAftershockLayer();
    // The feed stays live underneath a historical view, which keeps the globe.
    else if (showingHistoricalQuakes()) buildQuakes(historicalQuakeFeatures());
  } catch (err) {
    console.error(`Live feed ${key} could not be loaded:`, err);
    bootFail(feedStep);
    bootFail(emscStep);
    if (!ownsQuakeView(claim)) return;
    setStatus('status_error_fetch');
    // A failed fetch leaves an empty globe, never the previous or any substitute picture.
    setAllFeatures([]);
    clearGlobeAfterFailure();
  } finally {
    endLoad();
  }
}
