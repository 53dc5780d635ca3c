// The timeline's picks: a week box, a month label or the year button fetches that period and draws it.
import { getMaxMagnitude, getMinMagnitude } from '../runtime/settings';
import { formatMonthYearLabel, t } from '../runtime/translate';
import { isoDate } from './calendar';
import { loadCustomRange } from './periodViews';
import { setPlayDate, stopPlayback } from './player';
import { weekPeriodLabel, type MonthLabelMeta, type PeriodLabel, type WeekButtonMeta } from './timelineStrip';
import type { TimelineMarks } from './viewState';

/** Common to every pick: ▶ and ◀ start from the period's first day; the marks follow the view. */
function pick(marks: TimelineMarks, startISO: string, endISO: string, label: PeriodLabel, playStart: Date): Promise<void> {
  stopPlayback();
  setPlayDate(playStart);
  return loadCustomRange(startISO, endISO, label, marks);
}

export function selectSingleWeek(week: WeekButtonMeta): Promise<void> {
  return pick({ kind: 'week', startMs: week.start.getTime() }, week.startISO, week.endISO, weekPeriodLabel(week), week.start);
}

export function selectWholeMonth(month: MonthLabelMeta): Promise<void> {
  const { year, month: m } = month;
  const endISO = m === 11 ? isoDate(year + 1, 0, 1) : isoDate(year, m + 1, 1);
  return pick({ kind: 'month', year, month: m }, isoDate(year, m, 1), endISO, () => formatMonthYearLabel(year, m), month.start);
}

export function selectWholeYear(year: number): Promise<void> {
  // The magnitude bounds of the moment of the pick, which the label names.
  const vars = { year, min: getMinMagnitude().toFixed(1), max: getMaxMagnitude().toFixed(1) };
  const label = (): string => t('year_whole_label', vars);
  return pick({ kind: 'year', year }, isoDate(year, 0, 1), isoDate(year + 1, 0, 1), label, new Date(year, 0, 1));
}
