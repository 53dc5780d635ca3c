// The info box of a volcano, for the hover tooltip and the selection callout. Built as markup for its styled
// lines; every text from the live feed or the catalogue is escaped, and a source link is kept only when it
// is a web address.
import { escapeHtml } from '../runtime/escape';
import { currentLocale, t } from '../runtime/translate';

export interface ActiveVolcanoInfo {
  active: true;
  name: string;
  lat: number;
  lon: number;
  /** Time of the event's last report in ms, or null. */
  date: number | null;
  link: string | null;
}

export interface DormantVolcanoInfo {
  active: false;
  name: string;
  lat: number;
  lon: number;
  country: string | null;
  type: string | null;
  /** Negative = BCE. */
  lastEruption: number | null;
  /** Set when the box describes one eruption picked from the eruption list. */
  eruptionYear?: number;
  vei?: number | null;
  deaths?: number | null;
}

export type VolcanoInfo = ActiveVolcanoInfo | DormantVolcanoInfo;

export function isVolcanoInfo(v: object): v is VolcanoInfo {
  const { active, name, lat, lon } = v as Partial<VolcanoInfo>;
  return typeof active === 'boolean' && typeof name === 'string' && typeof lat === 'number' && typeof lon === 'number';
}

/** A year as the lists and boxes print it: "141 BCE" for −141. */
export function yearText(year: number): string {
  return year < 0 ? t('year_bce_short', { year: Math.abs(year) }) : String(year);
}

/** "40.821°N, 14.426°E", numbers in their shortest form. */
export function coordinateText(lat: number, lon: number): string {
  return `${Math.abs(lat)}°${lat >= 0 ? 'N' : 'S'}, ${Math.abs(lon)}°${lon >= 0 ? 'E' : 'W'}`;
}

function isWebAddress(link: string): boolean {
  return /^https?:\/\//i.test(link);
}

function headline(kind: 'active' | 'dormant', label: string): string {
  return `<div class="t-mag t-volcano-${kind}">▲ ${escapeHtml(label)}</div>`;
}

function activeLines(v: ActiveVolcanoInfo): string {
  const date = v.date === null ? '—' : new Date(v.date).toLocaleString(currentLocale());
  const link =
    v.link !== null && isWebAddress(v.link)
      ? `<br><a class="t-link" href="${escapeHtml(v.link)}" target="_blank" rel="noopener">${escapeHtml(t('tooltip_volcano_source'))}</a>`
      : '';
  return `${escapeHtml(coordinateText(v.lat, v.lon))}<br>${escapeHtml(date)}${link}`;
}

function eruptionLines(v: DormantVolcanoInfo): string[] {
  if (v.eruptionYear !== undefined) {
    const lines = [t('tooltip_volcano_eruption', { year: yearText(v.eruptionYear) })];
    if (typeof v.vei === 'number') lines.push(t('tooltip_volcano_vei', { vei: v.vei }));
    if (typeof v.deaths === 'number' && v.deaths !== 0) {
      lines.push(t('tooltip_volcano_deaths', { count: v.deaths.toLocaleString(currentLocale()) }));
    }
    return lines;
  }
  if (v.lastEruption === null) return [t('tooltip_volcano_no_eruption')];
  if (v.lastEruption < 0) return [t('tooltip_volcano_last_bce', { year: Math.abs(v.lastEruption) })];
  return [t('tooltip_volcano_last', { year: v.lastEruption })];
}

function dormantLines(v: DormantVolcanoInfo): string {
  const about = [v.country, v.type].filter((s): s is string => s !== null && s !== '').join(' · ');
  const lines = [...(about ? [about] : []), coordinateText(v.lat, v.lon), ...eruptionLines(v)];
  return lines.map(escapeHtml).join('<br>');
}

export function tooltipHtmlForVolcano(v: VolcanoInfo): string {
  const head = v.active ? headline('active', t('tooltip_volcano_label')) : headline('dormant', t('tooltip_volcano_dormant_label'));
  const meta = v.active ? activeLines(v) : dormantLines(v);
  return `${head}<div class="t-place">${escapeHtml(v.name)}</div><div class="t-meta">${meta}</div>`;
}
