// The live catalogue: one of the eight USGS real-time presets, completed by the EMSC events of the same
// window, handed to the owner of what is on screen as the live view. A later view makes an answer still in
// flight go unused.
import { bootFail, bootOk, bootStep } from '../runtime/boot';
import { featuresOf, getServiceJson } from '../runtime/publicServices';
import { fetchEmscWindow } from './emsc';
import { feedRangeDays, feedUrl } from './feedCatalog';
import { beginLoad, endLoad } from '../runtime/loadingIndicator';
import { dedupeMergedQuakes } from './merge';
import { beginView, recordsInWindow, settleView, storeLoadedSet } from '../time/onScreen';
import { stopPlayback } from '../time/player';
import { lastDaysLabel, lastDaysMarks } from '../time/timelineStrip';
import { LOADING } from '../time/viewState';
import { toQuakeFeatures, type QuakeFeature } from './quakeFeature';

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

async function fetchFeedFeatures(key: string): Promise<QuakeFeature[]> {
  return toQuakeFeatures(featuresOf(await getServiceJson(feedUrl(key))));
}

/**
 * Loads, merges and shows one preset feed, the timeline marking its window. Never rejects: failures end in
 * the status line. A replay or the historical view on screen stays there; the feed waits underneath.
 */
export async function loadFeed(key: string): Promise<void> {
  const feedStep = 'usgs feed · ' + key;
  const emscStep = 'emsc euro-med';
  const days = feedRangeDays(key);
  stopPlayback();
  const token = beginView({ source: 'live', marks: lastDaysMarks(days), label: lastDaysLabel(days), message: LOADING });
  beginLoad();
  bootStep(feedStep);
  bootStep(emscStep);
  try {
    const [usgs, emsc] = await Promise.all([fetchFeedFeatures(key), fetchEmscWindow(key)]);
    const merged = dedupeMergedQuakes(usgs, emsc);
    const n = recordsInWindow(merged);
    const store = () => {
      storeLoadedSet(merged);
      return { key: 'status_records', vars: { n } };
    };
    // A later view owns the globe; this answer only closes its boot steps.
    const shown = settleView(token, store, { source: 'loadFeed:' + key, features: merged });
    bootOk(feedStep, (shown ? n : 0) + ' events');
    bootOk(emscStep, emsc.length + ' events');
  } catch (err) {
    console.error(`Live feed ${key} could not be loaded:`, err);
    bootFail(feedStep);
    bootFail(emscStep);
    // A failed fetch leaves an empty globe, never the previous or any substitute picture.
    settleView(token, () => {
      storeLoadedSet([]);
      return { key: 'status_error_fetch' };
    });
  } finally {
    endLoad();
  }
}
