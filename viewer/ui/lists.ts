// The quake lists of the list panel: the recent list of the drawn set (M3.0+, strongest first) and the row that
// the recent and historical lists share. A row turns the globe to its quake and opens its callout.
import { focusOnQuake } from '../camera/flights';
import { depthColorHex } from '../quakes/depthColor';
import { quakeLat, quakeLon, quakeMag, quakePlace, type QuakeFeature } from '../quakes/quakeFeature';
import { formatMagnitude, selectRecentListFeatures } from '../quakes/quakeStats';
import { historicalListFeatures } from '../quakes/historicalCatalogue';
import { historicalQuakeFeatures } from '../quakes/historicalView';
import { t } from '../runtime/translate';
import { enterHistoricalView, leaveHistoricalView } from '../time/onScreen';
import { stopPlayback } from '../time/player';
import { syncPanelSelect } from './listbox';
import { renderHistoricalEruptionList, renderVolcanoList } from './volcanoLists';

/** What a list row hands to the focus flight: built from the feature itself, not from the drawn markers. */
export interface ListedQuake {
  mag: number;
  place: string | null;
  depth: number | null;
  time: number | null;
}

let _recentListFeatures: QuakeFeature[] = [];

function reportedDepth(f: QuakeFeature): number | null {
  const d = f.geometry.coordinates[2];
  return typeof d === 'number' && Number.isFinite(d) ? d : null;
}

/** One list row for a quake: its magnitude in its depth colour and its place; a click focuses it. */
export function buildQuakeListItem(f: QuakeFeature): HTMLLIElement {
  const mag = quakeMag(f);
  const place = quakePlace(f) ?? t('tooltip_unknown_place');
  const depth = reportedDepth(f);
  const li = document.createElement('li');
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'recent-item';
  button.title = `${place} · M${mag.toFixed(1)} · ${Math.round(depth ?? 0)} km — ${t('recent_item_title')}`;
  const magEl = document.createElement('span');
  magEl.className = 'recent-mag';
  magEl.textContent = formatMagnitude(mag);
  // The list carries the map's one colour meaning.
  magEl.style.color = depthColorHex(depth);
  const placeEl = document.createElement('span');
  placeEl.className = 'recent-place';
  placeEl.textContent = place;
  button.append(magEl, placeEl);
  button.addEventListener('click', () => {
    const time = f.properties.time;
    focusOnQuake(quakeLat(f), quakeLon(f), {
      mag,
      place: quakePlace(f),
      depth,
      time: typeof time === 'number' && Number.isFinite(time) ? time : null,
    });
  });
  li.appendChild(button);
  return li;
}

/** Rebuilds the recent list from a feature list; hides the whole panel when nothing qualifies. */
export function renderRecentList(features: readonly QuakeFeature[]): void {
  _recentListFeatures = selectRecentListFeatures(features);
  const panel = document.getElementById('recentPanel');
  if (panel) panel.hidden = _recentListFeatures.length === 0;
  const list = document.getElementById('recentList');
  if (!list) return;
  list.replaceChildren(...(_recentListFeatures.length === 0 ? [] : _recentListFeatures.map(buildQuakeListItem)));
}

/** The list modes of the list panel, in the order of the hidden option list, with the list each one shows. */
const RECENT_LIST_IDS = {
  quakes: 'recentList',
  historical_quakes: 'historicalQuakeList',
  volcanoes: 'volcanoList',
  historical_eruptions: 'historicalEruptionList',
} as const;
type ListMode = keyof typeof RECENT_LIST_IDS;

function isListMode(v: string): v is ListMode {
  return Object.prototype.hasOwnProperty.call(RECENT_LIST_IDS, v);
}

function showListOf(mode: ListMode): void {
  for (const [m, id] of Object.entries(RECENT_LIST_IDS)) {
    const el = document.getElementById(id);
    if (el) el.hidden = m !== mode;
  }
}

/** The 200 strongest quakes since 1900, in catalogue order; the magnitude window limits the markers only. */
export function renderHistoricalQuakeList(features: readonly QuakeFeature[]): void {
  document.getElementById('historicalQuakeList')?.replaceChildren(...historicalListFeatures(features).map(buildQuakeListItem));
}

/** Fills the historical list and puts the historical quakes on the globe in place of any replay or playback. */
function showHistoricalQuakes(): void {
  const features = historicalQuakeFeatures();
  renderHistoricalQuakeList(features);
  stopPlayback();
  // Pulses and the live picture mean something only against the live feed: both historical lists show
  // the catalogue, and the view underneath comes back when a live list is chosen again.
  enterHistoricalView(
    features.length > 0 ? { key: 'status_historical_quakes', vars: { count: features.length } } : { key: 'status_historical_quakes_empty' },
  );
}

/** The picker and the panel back on the recent list, before a period takes over the globe. */
export function showRecentListMode(): void {
  const select = document.getElementById('recentListSelect');
  if (select instanceof HTMLSelectElement && select.value !== 'quakes') {
    select.value = 'quakes';
    syncPanelSelect('recentListSelect');
  }
  showListOf('quakes');
}

function onListModeChange(value: string): void {
  if (!isListMode(value)) return;
  showListOf(value);
  if (value === 'quakes' && _recentListFeatures.length > 0) renderRecentList(_recentListFeatures);
  // The active list is otherwise filled once, when the live events arrive.
  if (value === 'volcanoes') renderVolcanoList();
  if (value === 'historical_eruptions') renderHistoricalEruptionList();
  if (value === 'historical_quakes' || value === 'historical_eruptions') showHistoricalQuakes();
  else leaveHistoricalView();
}

/** Installs the list-mode handler; called before the drop-down widget is made. */
export function wireRecentListSelect(): void {
  const select = document.getElementById('recentListSelect');
  if (select instanceof HTMLSelectElement) {
    select.addEventListener('change', () => onListModeChange(select.value));
  }
}

/** After a language change: the lists are rebuilt from what they last showed, without fetching anything. */
export function refreshAllListsLanguage(): void {
  if (_recentListFeatures.length > 0) renderRecentList(_recentListFeatures);
  renderVolcanoList();
  // The two catalogue lists are filled on their first visit; until then there is nothing to retranslate, and
  // the start-up translation skips building a thousand rows nobody asked for.
  if (hasRows('historicalQuakeList')) renderHistoricalQuakeList(historicalQuakeFeatures());
  if (hasRows('historicalEruptionList')) renderHistoricalEruptionList();
}

function hasRows(id: string): boolean {
  return (document.getElementById(id)?.childElementCount ?? 0) > 0;
}
