// The gazetteer file, fetched the first time the search opens and kept for the life of the window, with the
// other names of our alias file (bundled with the page) added to its entries. All callers share one pending
// load; a failed load is forgotten so the next opening tries again.
import { loadEmbeddedJson } from '../runtime/embeddedFiles';
import { readAliases } from './placeAliases';
import aliasFile from './placeAliases.json';
import { buildPlaceIndex, type PlaceIndex } from './placeIndex';

export const PLACES_URL = 'data/places.json';

export interface PlaceLoader {
  /** The index, loading it on first use; every caller during a load shares that load. */
  load(): Promise<PlaceIndex>;
  /** The index once it has arrived, else null. */
  current(): PlaceIndex | null;
}

/** A loader over any JSON source, so the sharing and the retry can be exercised without a page. */
export function createPlaceLoader(fetchJson: (url: string) => Promise<unknown>): PlaceLoader {
  let pending: Promise<PlaceIndex> | null = null;
  let loaded: PlaceIndex | null = null;
  return {
    load() {
      if (!pending) {
        const attempt = fetchJson(PLACES_URL).then((raw) => (loaded = buildPlaceIndex(raw, readAliases(aliasFile))));
        pending = attempt;
        attempt.catch(() => {
          if (pending === attempt) pending = null;
        });
      }
      return pending;
    },
    current: () => loaded,
  };
}

const shared = createPlaceLoader((url) => loadEmbeddedJson(url));

export function loadPlaces(): Promise<PlaceIndex> {
  return shared.load();
}

export function loadedPlaces(): PlaceIndex | null {
  return shared.current();
}
