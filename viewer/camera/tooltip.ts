// The hover tooltip of a quake marker. Built as markup for its three styled blocks; every value is escaped,
// since place names come straight from the network.
import { currentLocale, t } from '../runtime/translate';
import { escapeHtml } from '../runtime/escape';

export interface TooltipQuake {
  mag?: number | null;
  depth?: number | null;
  place?: string | null;
  time?: number | null;
}

function oneDecimal(v: number | null | undefined): string {
  return typeof v === 'number' && Number.isFinite(v) ? v.toFixed(1) : '—';
}

function eventTimeText(time: number | null | undefined): string {
  if (typeof time !== 'number' || !Number.isFinite(time) || time === 0) return '—';
  return new Date(time).toLocaleString(currentLocale());
}

export function tooltipHtmlFor(q: TooltipQuake): string {
  const place = q.place ? q.place : t('tooltip_unknown_place');
  return (
    `<div class="t-mag">M ${oneDecimal(q.mag)}</div>` +
    `<div class="t-place">${escapeHtml(place)}</div>` +
    `<div class="t-meta">${escapeHtml(t('tooltip_depth'))}: ${oneDecimal(q.depth)} km<br>${escapeHtml(eventTimeText(q.time))}</div>`
  );
}
