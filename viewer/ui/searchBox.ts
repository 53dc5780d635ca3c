// The place search box: opened from the toolbox or with Ctrl/Cmd+K, it lists up to twelve gazetteer matches
// as the user types and flies the camera to the one chosen. Results are always computed from the input's text
// at the moment of rendering, so a query typed while the gazetteer loads is searched when it arrives.
import { flyToArea } from '../camera/flights';
import { loadedPlaces, loadPlaces } from '../search/loadPlaces';
import { countryOf, placeName, type GazetteerEntry, type PlaceIndex } from '../search/placeIndex';
import { placeRadiusKm } from '../search/placeRadius';
import { searchPlaces } from '../search/searchPlaces';
import { getCurrentLang, t } from '../runtime/translate';

/** How long the panel outlives the input's loss of focus, so a press on a row or a click back can land. */
const BLUR_GRACE_MS = 150;
const NARROW_MAX_WIDTH = 768;
/** Gap between a narrow window's panel and the toolbox strip below it. */
const TOOLBOX_GAP_PX = 8;

let _hits: GazetteerEntry[] = [];
let _selected = -1;
let _loadFailed = false;
let _blurTimer: ReturnType<typeof setTimeout> | null = null;

function byId<T extends HTMLElement>(id: string): T | null {
  return document.getElementById(id) as T | null;
}

export function isSearchOpen(): boolean {
  const panel = byId('searchPanel');
  return !!panel && !panel.hidden;
}

function appendInertRow(list: HTMLElement, text: string): void {
  const row = document.createElement('div');
  row.className = 'sr-empty';
  row.textContent = text;
  list.appendChild(row);
}

function subLabel(entry: GazetteerEntry, index: PlaceIndex, lang: string): string {
  if (entry.country) return t('search_country');
  const country = countryOf(entry, index);
  return country ? placeName(country, lang, index.langs) : '';
}

function appendHitRow(list: HTMLElement, entry: GazetteerEntry, i: number, index: PlaceIndex, lang: string): void {
  const row = document.createElement('div');
  row.id = 'searchHit' + i;
  row.setAttribute('role', 'option');
  row.setAttribute('aria-selected', String(i === _selected));
  const name = document.createElement('span');
  name.textContent = placeName(entry, lang, index.langs);
  row.appendChild(name);
  const sub = subLabel(entry, index, lang);
  if (sub) {
    const subEl = document.createElement('span');
    subEl.className = 'sr-sub';
    subEl.textContent = sub;
    row.appendChild(subEl);
  }
  // A press, not a click: the click would only arrive after the input's blur had begun to close the panel.
  row.addEventListener('mousedown', (event) => {
    if (event.button !== 0) return;
    event.preventDefault();
    goToPlace(entry);
  });
  list.appendChild(row);
}

export function renderSearchResults(): void {
  const list = byId('searchResults');
  const input = byId<HTMLInputElement>('searchInput');
  if (!list || !input) return;
  list.textContent = '';
  input.removeAttribute('aria-activedescendant');
  const index = loadedPlaces();
  if (!index) {
    _hits = [];
    if (_loadFailed) appendInertRow(list, t('search_unavailable'));
    input.setAttribute('aria-expanded', 'false');
    return;
  }
  if (input.value.trim() === '') {
    _hits = [];
    input.setAttribute('aria-expanded', 'false');
    return;
  }
  _hits = searchPlaces(index, input.value);
  if (_selected >= _hits.length) _selected = _hits.length - 1;
  input.setAttribute('aria-expanded', 'true');
  if (_hits.length === 0) {
    appendInertRow(list, t('search_no_results'));
    return;
  }
  const lang = getCurrentLang();
  _hits.forEach((entry, i) => appendHitRow(list, entry, i, index, lang));
  if (_selected >= 0) {
    input.setAttribute('aria-activedescendant', 'searchHit' + _selected);
    list.children[_selected]?.scrollIntoView({ block: 'nearest' });
  }
}

function cancelBlurClose(): void {
  if (_blurTimer !== null) clearTimeout(_blurTimer);
  _blurTimer = null;
}

/** On a narrow window the panel sits just above the toolbox strip; on a wide one where the style sheet puts it. */
function placePanel(panel: HTMLElement): void {
  const toolbox = byId('toolboxPanel');
  if (window.innerWidth <= NARROW_MAX_WIDTH && toolbox) {
    panel.style.bottom = `${window.innerHeight - toolbox.getBoundingClientRect().top + TOOLBOX_GAP_PX}px`;
  } else {
    panel.style.bottom = '';
  }
}

function startLoad(): void {
  _loadFailed = false;
  loadPlaces().then(
    () => {
      if (isSearchOpen()) renderSearchResults();
    },
    (err: unknown) => {
      console.warn('Place index failed to load', err);
      _loadFailed = true;
      if (isSearchOpen()) renderSearchResults();
    },
  );
}

export function setSearchOpen(open: boolean): void {
  const panel = byId('searchPanel');
  const input = byId<HTMLInputElement>('searchInput');
  const button = byId('toolSearch');
  if (!panel || !input) return;
  cancelBlurClose();
  panel.hidden = !open;
  button?.classList.toggle('active', open);
  button?.setAttribute('aria-expanded', String(open));
  if (!open) return;
  placePanel(panel);
  input.value = '';
  _selected = -1;
  renderSearchResults();
  input.focus();
  startLoad();
}

/** Frames the entry (a country by its extent, a place by its size) and closes the search. */
export function goToPlace(entry: GazetteerEntry): void {
  flyToArea(entry.lat, entry.lon, placeRadiusKm(entry));
  setSearchOpen(false);
}

function moveSelection(step: number): void {
  if (_hits.length === 0) return;
  _selected = (((_selected + step) % _hits.length) + _hits.length) % _hits.length;
  renderSearchResults();
}

function onInputKey(event: KeyboardEvent): void {
  if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
    event.preventDefault();
    moveSelection(event.key === 'ArrowDown' ? 1 : -1);
  } else if (event.key === 'Enter') {
    event.preventDefault();
    const hit = _hits[_selected >= 0 ? _selected : 0];
    if (hit) goToPlace(hit);
  } else if (event.key === 'Escape') {
    event.preventDefault();
    setSearchOpen(false);
  }
}

export function wireSearch(): void {
  const input = byId<HTMLInputElement>('searchInput');
  byId('toolSearch')?.addEventListener('click', () => setSearchOpen(!isSearchOpen()));
  if (input) {
    input.addEventListener('input', () => {
      _selected = 0;
      renderSearchResults();
    });
    input.addEventListener('keydown', onInputKey);
    input.addEventListener('blur', () => {
      cancelBlurClose();
      _blurTimer = setTimeout(() => {
        _blurTimer = null;
        if (document.activeElement !== input) setSearchOpen(false);
      }, BLUR_GRACE_MS);
    });
    input.addEventListener('focus', cancelBlurClose);
  }
  window.addEventListener('keydown', (event) => {
    if ((event.ctrlKey || event.metaKey) && (event.key === 'k' || event.key === 'K')) {
      event.preventDefault();
      setSearchOpen(true);
    }
  });
}
