// The timeline's picks: a week box, a month label or the year button fetches that period and draws it.
import { getMaxMagnitude, getMinMagnitude } from '../runtime/settings';
import { formatMonthYearLabel, t } from '../runtime/translate';
import { exitAftershockMode } from './aftershock';
import { isoDate } from './calendar';
import { loadCustomRange } from './periodViews';
import { setPlayDate, stopPlayback } from './player';
import {
  clearTimelineSelection,
  getMonthLabelsMeta,
  getWeekButtonsMeta,
  setPeriodLabel,
  weekPeriodLabel,
  type MonthLabelMeta,
  type PeriodLabel,
  type WeekButtonMeta,
} from './timelineStrip';

/** Common to every pick: the marks are set by the caller, the loading marks go when the load settles. */
async function runPick(
  boxes: readonly WeekButtonMeta[],
  startISO: string,
  endISO: string,
  label: PeriodLabel,
  playStart: Date,
): Promise<void> {
  for (const w of boxes) w.btn.classList.add('active', 'loading');
  setPeriodLabel(label);
  setPlayDate(playStart);
  try {
    await loadCustomRange(startISO, endISO, label);
  } finally {
    for (const w of boxes) w.btn.classList.remove('loading');
  }
}

function beginPick(): void {
  stopPlayback();
  exitAftershockMode({ rebuild: false });
  clearTimelineSelection();
}

export function selectSingleWeek(week: WeekButtonMeta): Promise<void> {
  beginPick();
  return runPick([week], week.startISO, week.endISO, weekPeriodLabel(week), week.start);
}

export function selectWholeMonth(month: MonthLabelMeta): Promise<void> {
  beginPick();
  month.el.classList.add('active');
  const { year, month: m } = month;
  const endISO = m === 11 ? isoDate(year + 1, 0, 1) : isoDate(year, m + 1, 1);
  return runPick(month.weekMetas, isoDate(year, m, 1), endISO, () => formatMonthYearLabel(year, m), month.start);
}

export function selectWholeYear(year: number): Promise<void> {
  beginPick();
  document.getElementById('yearLabelBtn')?.classList.add('active');
  for (const m of getMonthLabelsMeta()) m.el.classList.add('active');
  // The magnitude bounds of the moment of the pick, which the label names.
  const vars = { year, min: getMinMagnitude().toFixed(1), max: getMaxMagnitude().toFixed(1) };
  const label = (): string => t('year_whole_label', vars);
  return runPick(getWeekButtonsMeta(), isoDate(year, 0, 1), isoDate(year + 1, 0, 1), label, new Date(year, 0, 1));
}
