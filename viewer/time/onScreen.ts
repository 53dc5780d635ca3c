// The page's owner of what is on screen (screenOwner.ts) with its real drawing and painting: the quake
// layer, the status line, the replay bar, the timeline marks and the period readout. Loads, the replay, the
// list panel and the settings change the view only through the calls here.
import { getAllFeatures, setAllFeatures } from '../quakes/allFeatures';
import { redrawDayTrailPaced, renderDayTrail, resetDayTrail } from '../quakes/dayTrail';
import { historicalQuakeFeatures } from '../quakes/historicalView';
import { buildQuakes, buildQuakesInSlices, quakeRecords } from '../quakes/markers';
import { formatFeatureCoverage, type QuakeFeature } from '../quakes/quakeFeature';
import { getMaxMagnitude, getMinMagnitude, isMagnitudeInWindow } from '../runtime/settings';
import { setStatus } from '../runtime/statusLine';
import { t } from '../runtime/translate';
import { makeScreenOwner, type ReplayHooks } from './screenOwner';
import { paintTimelineMarks, setPeriodLabel, showTimelineYear } from './timelineStrip';
import type { BaseSource, BaseView, Label, Message, Readout, TimelineMarks, ViewState } from './viewState';
import { marksYear } from './weekBlocks';

const NO_PERIOD: Label = () => '–';

async function drawBase(source: BaseSource, inPlace: boolean): Promise<boolean> {
  if (source === 'live' || source === 'period') return (await buildQuakesInSlices(getAllFeatures())) !== null;
  if (!inPlace) return redrawDayTrailPaced();
  renderDayTrail();
  return true;
}

function paintBar(bar: Message | null): void {
  const el = document.getElementById('aftershockBar');
  if (el) el.hidden = bar === null;
  const text = document.getElementById('aftershockBarText');
  if (text && bar) text.textContent = t(bar.key, bar.vars);
}

// What the strip was last given: it turns to a view's year only when the view changes, so a year browsed
// meanwhile stays on show.
let _marks: TimelineMarks | null = null;
let _marksLoading = false;

function paintStrip(marks: TimelineMarks, loading: boolean): void {
  if (marks === _marks && loading === _marksLoading) return;
  if (marks !== _marks) {
    const year = marksYear(marks);
    if (year !== null) showTimelineYear(year);
  }
  _marks = marks;
  _marksLoading = loading;
  paintTimelineMarks(marks, loading);
}

let _label: Label | null | undefined;

function paint(r: Readout): void {
  setStatus(r.status.key, r.status.vars);
  paintBar(r.bar);
  paintStrip(r.marks, r.marksLoading);
  if (r.label === _label) return;
  _label = r.label;
  setPeriodLabel(r.label ?? NO_PERIOD);
}

const owner = makeScreenOwner({
  drawBase,
  drawHistorical: () => void buildQuakes(historicalQuakeFeatures()),
  paint,
  drawFailed: (err) => console.error('Drawing the quakes failed:', err),
});

export function viewState(): ViewState {
  return owner.state();
}

/** A live preset, a period, the trailing days or a playback day starts loading; returns its token. */
export function beginView(view: BaseView): number {
  return owner.begin(view);
}

/** How many of a set the magnitude window lets on the globe: the count a status line gives. */
export function recordsInWindow(features: readonly QuakeFeature[]): number {
  let n = 0;
  for (const f of features) if (isMagnitudeInWindow(f.properties.mag)) n += 1;
  return n;
}

/** The set of a live preset or a picked period as the base's data; no trail of days is kept under a set. */
export function storeLoadedSet(features: readonly QuakeFeature[]): void {
  setAllFeatures(features);
  resetDayTrail();
}

/**
 * The answer of the load `token`. When it is still wanted, `store` puts its data in place and returns its
 * status, the coverage line (features fetched against markers drawn) is logged once the set is on the globe,
 * and true is returned; otherwise nothing is touched.
 */
export function settleView(token: number, store: () => Message, coverage?: { source: string; features: readonly QuakeFeature[] }): boolean {
  const log = coverage
    ? () => console.info(formatFeatureCoverage(coverage.source, coverage.features, quakeRecords.length, [getMinMagnitude(), getMaxMagnitude()]))
    : undefined;
  return owner.settle(token, store, log);
}

/** The load `token` failed; the earlier picture stays. */
export function failView(token: number, message: Message): boolean {
  return owner.fail(token, message);
}

/** Whatever owns the globe, drawn again with a new magnitude window or depth scale. */
export function redrawOnScreen(): void {
  owner.redraw();
}

export function trailShortened(): void {
  owner.trailShortened();
}

export function replayBegin(bar: Message): number {
  return owner.replayBegin(bar);
}

export function replayIsCurrent(token: number): boolean {
  return owner.replayIsCurrent(token);
}

export function replayShown(token: number): boolean {
  return owner.replayShown(token);
}

export function replayBar(token: number, bar: Message): boolean {
  return owner.replayBar(token, bar);
}

export function leaveReplay(): void {
  owner.leaveReplay();
}

export function connectReplay(hooks: ReplayHooks): void {
  owner.connectReplay(hooks);
}

export function enterHistoricalView(message: Message): void {
  owner.enterHistorical(message);
}

export function leaveHistoricalView(): void {
  owner.leaveHistorical();
}

/** The list panel's reset to the recent list, which lives above this layer. */
export function registerHistoricalViewExit(onExit: () => void): void {
  owner.onHistoricalTakenOver(onExit);
}

/** A message of the moment in the status line (a layer whose data failed), until the view next changes. */
export function showNotice(message: Message): void {
  owner.notice(message);
}

/** A language switch: the status line, the bar and the period readout again in the new language. */
export function retranslateOnScreen(): void {
  owner.repaint();
}
