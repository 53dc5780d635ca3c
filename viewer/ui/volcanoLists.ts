// The two volcano lists of the list panel: the active volcanoes of the live feed, newest report first, and
// every catalogued eruption, newest first. A row turns the globe to its volcano and opens its info box.
import { focusOnQuake } from '../camera/flights';
import { sortByDateNewestFirst } from '../layers/eonet';
import { eruptionListRows, type ListedEruption } from '../layers/volcanoCatalogue';
import { yearText, type DormantVolcanoInfo } from '../layers/volcanoInfo';
import { volcanoCatalogue, volcanoRecords, type ActiveVolcanoRecord } from '../layers/volcanoes';
import { currentLocale, t } from '../runtime/translate';

const ACTIVE_MARK_COLOR = '#ff6622';
const DORMANT_MARK_COLOR = '#b08464';

function volcanoRow(markColor: string, name: string, right: string, title: string, onClick: () => void): HTMLLIElement {
  const li = document.createElement('li');
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'recent-item';
  button.title = title;
  const mark = document.createElement('span');
  mark.className = 'recent-mag';
  mark.textContent = '▲';
  mark.style.color = markColor;
  const place = document.createElement('span');
  place.className = 'recent-place';
  place.textContent = name;
  const date = document.createElement('span');
  date.className = 'recent-date';
  date.textContent = right;
  button.append(mark, place, date);
  button.addEventListener('click', onClick);
  li.appendChild(button);
  return li;
}

function activeRow(rec: ActiveVolcanoRecord): HTMLLIElement {
  const locale = currentLocale();
  // Many events stay open for years: the month tells this week's eruption from one that began long ago.
  const monthText = rec.date === null ? '—' : new Date(rec.date).toLocaleDateString(locale, { year: 'numeric', month: 'short' });
  const dayText = rec.date === null ? '—' : new Date(rec.date).toLocaleDateString(locale);
  return volcanoRow(ACTIVE_MARK_COLOR, rec.name, monthText, `${rec.name} · ${dayText}`, () => focusOnQuake(rec.lat, rec.lon, rec));
}

/** Fills the active-volcano list; shows the list panel even before any quake has loaded. */
export function renderVolcanoList(): void {
  const list = document.getElementById('volcanoList');
  if (!list) return;
  list.replaceChildren();
  if (volcanoRecords.length === 0) return;
  const panel = document.getElementById('recentPanel');
  if (panel) panel.hidden = false;
  list.append(...sortByDateNewestFirst(volcanoRecords).map(activeRow));
}

/** The record an eruption row opens: the volcano, plus the eruption that was clicked. */
function eruptionRecord({ eruption, volcano }: ListedEruption): DormantVolcanoInfo {
  return {
    active: false,
    name: volcano.name ?? t('tooltip_unknown_place'),
    lat: volcano.lat,
    lon: volcano.lon,
    country: volcano.country,
    type: volcano.type,
    lastEruption: volcano.lastEruption,
    eruptionYear: eruption.year,
    vei: eruption.vei,
    deaths: eruption.deaths,
  };
}

function eruptionRow(row: ListedEruption): HTMLLIElement {
  const record = eruptionRecord(row);
  const year = yearText(row.eruption.year);
  const vei = row.eruption.vei === null ? '' : ` · ${t('tooltip_volcano_vei', { vei: row.eruption.vei })}`;
  return volcanoRow(DORMANT_MARK_COLOR, record.name, year, `${record.name} · ${year}${vei}`, () =>
    focusOnQuake(record.lat, record.lon, record),
  );
}

/** Rebuilds the eruption list from the catalogue on every visit. */
export function renderHistoricalEruptionList(): void {
  const list = document.getElementById('historicalEruptionList');
  if (!list) return;
  list.replaceChildren(...eruptionListRows(volcanoCatalogue()).map(eruptionRow));
}
