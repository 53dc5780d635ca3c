// The aftershock replay: a large quake's 30-day sequence fetched, drawn in place of the loaded data and
// revealed in time order over 15 seconds, with a bar to replay it or go back to exactly what was on
// screen before. The loaded data (`allFeatures`) is never touched, so going back loses nothing.
import { getAllFeatures } from '../quakes/allFeatures';
import { exitHistoricalQuakeView, type StatusMessage } from '../quakes/historicalView';
import { buildQuakes, quakeRecords, setQuakeAftershockMode } from '../quakes/markers';
import { showSelectionPulse } from '../quakes/pulses';
import type { QuakeFeature } from '../quakes/quakeFeature';
import { beginLoad, endLoad } from '../runtime/loadingIndicator';
import { currentStatus, setStatus } from '../runtime/statusLine';
import { t, type TemplateVars } from '../runtime/translate';
import {
  AFTERSHOCK_FETCH_MIN_MAG,
  aftershockRadiusKm,
  aftershockWindow,
  applyAftershockCursor,
  revealProgress,
  type AftershockMain,
  type AftershockWindow,
} from './aftershockMath';
import { fetchAftershockSequence } from './aftershockSequence';
import { stopPlayback } from './player';

/** What the replay asks of the camera, which sits above it; connected at wiring time. */
export interface AftershockCameraHooks {
  saveView(): void;
  forgetView(): void;
  flyBack(): void;
  flyToZone(main: AftershockMain, radiusKm: number): void;
  enterPivot(): void;
  leavePivot(): void;
}

let _camera: AftershockCameraHooks | null = null;

export function connectAftershockCamera(hooks: AftershockCameraHooks): void {
  _camera = hooks;
}

interface Replay {
  main: AftershockMain;
  /** The sequence, oldest first. */
  features: QuakeFeature[];
  radiusKm: number;
  window: AftershockWindow;
  startedAt: number;
  raf: number;
  done: boolean;
  /** The markers' normal opacities after the last rebuild, by record index. */
  base: Float32Array;
  lineBase: Float32Array;
}

let _aftershockMode = false;
let _aftershock: Replay | null = null;
let _liveStatus: StatusMessage | null = null;
/** Bumped by every start and exit: an answer for an older request is dropped. */
let _request = 0;
let _loading = false;
/** The bar's current text as a key and its values, so a language switch can rewrite it. */
let _barText: { key: string; vars?: TemplateVars } | null = null;

export function isAftershockMode(): boolean {
  return _aftershockMode;
}

function bar(): HTMLElement | null {
  return document.getElementById('aftershockBar');
}

function showBarText(key: string, vars?: TemplateVars, alsoStatus = true): void {
  _barText = { key, vars };
  const el = document.getElementById('aftershockBarText');
  if (el) el.textContent = t(key, vars);
  if (alsoStatus) setStatus(key, vars);
  const b = bar();
  if (b) b.hidden = false;
}

function hideBar(): void {
  _barText = null;
  const b = bar();
  if (b) b.hidden = true;
}

/** A language switch: the bar's text again in the new language. */
export function retranslateAftershockBar(): void {
  if (!_barText) return;
  const el = document.getElementById('aftershockBarText');
  if (el) el.textContent = t(_barText.key, _barText.vars);
}

function applyCursor(replay: Replay, cursor: number, done: boolean): number {
  return applyAftershockCursor(quakeRecords, replay.base, replay.lineBase, cursor, replay.main.time, done);
}

/** Draws the sequence again (after new live data, a filter or depth-scale change), keeping the reveal's place. */
export function rebuildAftershockLayer(): void {
  const replay = _aftershock;
  if (!replay) return;
  buildQuakes(replay.features);
  replay.base = Float32Array.from(quakeRecords, (r) => r.baseOpacity);
  replay.lineBase = Float32Array.from(quakeRecords, (r) => r.lineBaseOpacity);
  applyCursor(replay, replay.done ? replay.window.endMs : replay.main.time, replay.done);
  const { lat, lon, mag, depth } = replay.main;
  showSelectionPulse(lat, lon, mag, depth);
}

function doneText(replay: Replay, shown: number): void {
  showBarText('aftershock_done', {
    days: replay.window.days,
    n: shown,
    min: AFTERSHOCK_FETCH_MIN_MAG,
    r: replay.radiusKm,
  });
}

/** One step of the reveal per display frame. */
function revealStep(replay: Replay): void {
  if (_aftershock !== replay || !_aftershockMode) return;
  const { frac, cursor, day } = revealProgress(performance.now() - replay.startedAt, replay.main.time, replay.window);
  if (frac < 1) {
    const shown = applyCursor(replay, cursor, false);
    showBarText('aftershock_status', { day, days: replay.window.days, n: shown });
    replay.raf = requestAnimationFrame(() => revealStep(replay));
    return;
  }
  replay.done = true;
  doneText(replay, applyCursor(replay, replay.window.endMs, true));
}

function startReveal(replay: Replay): void {
  cancelAnimationFrame(replay.raf);
  replay.done = false;
  replay.startedAt = performance.now();
  applyCursor(replay, replay.main.time, false);
  revealStep(replay);
}

/** "Replay": the reveal again from the mainshock. */
export function replayAftershocks(): void {
  if (_aftershock) startReveal(_aftershock);
}

/** Starts a replay of a mainshock's sequence (a second start replaces the first). */
export async function startAftershockReplay(main: AftershockMain): Promise<void> {
  stopPlayback();
  // From the historical view, "Back to live" returns to the loaded data, so its status is the one to restore.
  const liveBeforeHistorical = exitHistoricalQuakeView();
  if (_aftershock) cancelAnimationFrame(_aftershock.raf);
  // A status kept already is from an earlier press whose fetch failed; the line shows that failure now.
  else if (!_loading && !_liveStatus) {
    _liveStatus = liveBeforeHistorical ?? currentStatus();
    _camera?.saveView();
  }
  const request = ++_request;
  const radiusKm = aftershockRadiusKm(main.mag);
  const window = aftershockWindow(main.time, Date.now());
  showBarText('aftershock_loading');
  _loading = true;
  beginLoad();
  let features: QuakeFeature[];
  try {
    features = await fetchAftershockSequence(main, radiusKm, window);
  } catch (err) {
    if (request !== _request) return;
    console.warn('aftershock fetch failed', err);
    showBarText('aftershock_error');
    return;
  } finally {
    endLoad();
    if (request === _request) _loading = false;
  }
  if (request !== _request) return;
  _aftershockMode = true;
  setQuakeAftershockMode(true);
  const replay: Replay = {
    main,
    features,
    radiusKm,
    window,
    startedAt: performance.now(),
    raf: 0,
    done: false,
    base: new Float32Array(0),
    lineBase: new Float32Array(0),
  };
  _aftershock = replay;
  rebuildAftershockLayer();
  _camera?.enterPivot();
  _camera?.flyToZone(main, radiusKm);
  startReveal(replay);
}

/**
 * Leaves the replay. With rebuild, the full return: the loaded data, the status line and the earlier view.
 * Without, another view is taking over the globe and the camera stays. A sequence still loading is
 * dropped either way. Returns the status of the live view when a replay (or its bar) was left, for a
 * view taking over that will itself return to the live view.
 */
export function exitAftershockMode(options: { rebuild?: boolean } = {}): StatusMessage | null {
  const rebuild = options.rebuild ?? true;
  const wasLoading = _loading;
  _request += 1;
  _loading = false;
  const live = _liveStatus;
  if (!_aftershockMode) {
    // No replay on screen: the bar can only be up for a first load, which is dropped with it, or after one
    // that failed. That bar stays until "Back to live" closes it; once another view has taken over the
    // globe, closing it has no status or view left to restore.
    if (_barText === null) return null;
    if (wasLoading || rebuild) hideBar();
    if (rebuild && live) setStatus(live.key, live.vars);
    _camera?.forgetView();
    _liveStatus = null;
    return live;
  }
  if (_aftershock) cancelAnimationFrame(_aftershock.raf);
  _aftershockMode = false;
  setQuakeAftershockMode(false);
  _aftershock = null;
  hideBar();
  _camera?.leavePivot();
  if (rebuild) {
    buildQuakes(getAllFeatures());
    if (live) setStatus(live.key, live.vars);
    _camera?.flyBack();
  } else {
    _camera?.forgetView();
  }
  _liveStatus = null;
  return live;
}

export function wireAftershockBar(): void {
  document.getElementById('aftershockReplay')?.addEventListener('click', replayAftershocks);
  document.getElementById('aftershockExit')?.addEventListener('click', () => exitAftershockMode());
}
