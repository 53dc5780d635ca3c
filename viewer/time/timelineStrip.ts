// The timeline strip: a year's twelve months, each a label over its week boxes, and the period readout.
// It shows the marks and the label it is given by the owner of the view (onScreen.ts), on whichever year it
// shows; the picks themselves (which fetch) are in timelinePicks.ts.
import {
  formatMonthSelectTitle,
  formatWeekRangeLabel,
  monthShortLabel,
  t,
} from '../runtime/translate';
import { addLocalDays, TIMELINE_MIN_YEAR } from './calendar';
import { NO_MARKS, type TimelineMarks } from './viewState';
import { marksOnStrip, monthWeekBlocks, relativeRangeWindow, type WeekBlock } from './weekBlocks';

export interface WeekButtonMeta extends WeekBlock {
  btn: HTMLButtonElement;
  periodLabel: string;
}

export interface MonthLabelMeta {
  el: HTMLButtonElement;
  year: number;
  month: number;
  /** Local 1st of the month. */
  start: Date;
  /** Local 1st of the next month (exclusive). */
  end: Date;
  weekMetas: WeekButtonMeta[];
}

let currentTimelineYear = new Date().getFullYear();
const weekButtonsMeta: WeekButtonMeta[] = [];
const monthLabelsMeta: MonthLabelMeta[] = [];

/** The year list's panel-styled face lives above this layer; it re-reads the list through this. */
let _syncYearSelect: () => void = () => undefined;

export function registerYearSelectSync(sync: () => void): void {
  _syncYearSelect = sync;
}

export function getTimelineYear(): number {
  return currentTimelineYear;
}

export function weekMetaOf(el: Element): WeekButtonMeta | undefined {
  return weekButtonsMeta.find((w) => w.btn === el);
}

export function monthMetaOf(el: Element): MonthLabelMeta | undefined {
  return monthLabelsMeta.find((m) => m.el === el);
}

/** A period's name, built in the current language each time it is shown. */
export type PeriodLabel = () => string;

/** The period readout's label, kept so that a language switch can write it again. */
let _periodLabel: PeriodLabel = () => '–';

function writePeriodText(): void {
  const el = document.getElementById('tlPeriod');
  if (el) el.textContent = _periodLabel();
}

export function setPeriodLabel(label: PeriodLabel): void {
  _periodLabel = label;
  writePeriodText();
}

/** The label of the trailing window of `days` days ("Last 7 days"). */
export function lastDaysLabel(days: number): PeriodLabel {
  return () => t('last_n_days', { days });
}

/** The marks of the trailing window of `days` days ending now: a live preset's and the trailing days'. */
export function lastDaysMarks(days: number): TimelineMarks {
  return { kind: 'window', ...relativeRangeWindow(new Date(), days) };
}

function yearSelect(): HTMLSelectElement | null {
  return document.getElementById('yearSelect') as HTMLSelectElement | null;
}

/** One entry per year, this year first, down to 1970; this year selected. */
export function populateYearSelect(): void {
  const select = yearSelect();
  if (!select) return;
  const thisYear = new Date().getFullYear();
  select.textContent = '';
  for (let y = thisYear; y >= TIMELINE_MIN_YEAR; y--) {
    const option = document.createElement('option');
    option.value = String(y);
    option.textContent = String(y);
    select.appendChild(option);
  }
  select.value = String(thisYear);
}

export function updateYearArrowState(): void {
  const prev = document.getElementById('yearPrev') as HTMLButtonElement | null;
  const next = document.getElementById('yearNext') as HTMLButtonElement | null;
  if (prev) prev.disabled = currentTimelineYear <= TIMELINE_MIN_YEAR;
  if (next) next.disabled = currentTimelineYear >= new Date().getFullYear();
  _syncYearSelect();
}

function weekLabel(block: WeekBlock): string {
  return formatWeekRangeLabel(block.year, block.month, block.startDay, block.endDay);
}

export function weekPeriodLabel(block: WeekBlock): PeriodLabel {
  return () => weekLabel(block);
}

function makeWeekButton(block: WeekBlock): WeekButtonMeta {
  const btn = document.createElement('button');
  btn.type = 'button';
  btn.className = 'tl-week';
  const periodLabel = weekLabel(block);
  btn.title = periodLabel;
  btn.setAttribute('aria-label', periodLabel);
  return { ...block, btn, periodLabel };
}

/** Rebuilds the strip for a year, with the marks of the view on screen where they fall in it. */
export function buildTimeline(year: number): void {
  currentTimelineYear = year;
  const container = document.getElementById('timeline-months');
  weekButtonsMeta.length = 0;
  monthLabelsMeta.length = 0;
  document.getElementById('yearLabelBtn')?.classList.remove('active');
  if (!container) return;
  container.textContent = '';
  for (let m = 0; m < 12; m++) {
    const column = document.createElement('div');
    column.className = 'tl-month';
    const label = document.createElement('button');
    label.type = 'button';
    label.className = 'tl-month-label';
    label.textContent = monthShortLabel(m);
    label.title = formatMonthSelectTitle(year, m);
    const weeks = document.createElement('div');
    weeks.className = 'tl-weeks';
    const weekMetas = monthWeekBlocks(year, m).map(makeWeekButton);
    for (const w of weekMetas) weeks.appendChild(w.btn);
    column.append(label, weeks);
    container.appendChild(column);
    weekButtonsMeta.push(...weekMetas);
    monthLabelsMeta.push({ el: label, year, month: m, start: new Date(year, m, 1), end: new Date(year, m + 1, 1), weekMetas });
  }
  applyMarks();
}

let _marks: TimelineMarks = NO_MARKS;
let _marksLoading = false;

function applyMarks(): void {
  const on = marksOnStrip(
    _marks,
    _marksLoading,
    currentTimelineYear,
    monthLabelsMeta.map((m) => m.weekMetas),
  );
  monthLabelsMeta.forEach((m, i) => {
    m.weekMetas.forEach((w, j) => {
      w.btn.classList.toggle('active', on.weeks[i][j]);
      w.btn.classList.toggle('loading', on.loading && on.weeks[i][j]);
    });
    m.el.classList.toggle('active', on.months[i]);
  });
  document.getElementById('yearLabelBtn')?.classList.toggle('active', on.year);
}

/** The marks of the view on screen; `loading` while its load is in flight. */
export function paintTimelineMarks(marks: TimelineMarks, loading: boolean): void {
  _marks = marks;
  _marksLoading = loading;
  applyMarks();
}

/** Shows a year in the list and the strip, rebuilding only when it is another year. */
export function showTimelineYear(year: number): void {
  if (year === currentTimelineYear && weekButtonsMeta.length > 0) return;
  const select = yearSelect();
  if (select) select.value = String(year);
  buildTimeline(year);
  updateYearArrowState();
}

/** A language switch: every label and title again, the period readout too, the marks kept. */
export function retranslateTimeline(): void {
  for (const m of monthLabelsMeta) {
    m.el.textContent = monthShortLabel(m.month);
    m.el.title = formatMonthSelectTitle(m.year, m.month);
  }
  for (const w of weekButtonsMeta) {
    // The last day from the exclusive end, as the box shows it.
    const lastDay = addLocalDays(w.end, -1).getDate();
    w.periodLabel = formatWeekRangeLabel(w.start.getFullYear(), w.start.getMonth(), w.start.getDate(), lastDay);
    w.btn.title = w.periodLabel;
    w.btn.setAttribute('aria-label', w.periodLabel);
  }
  writePeriodText();
}
