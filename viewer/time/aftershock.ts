// The aftershock replay: a large quake's 30-day sequence fetched, drawn in place of the loaded data and
// revealed in time order over 15 seconds, with a bar to replay it or go back to exactly what was on
// screen before. The replay is an overlay of the owner of what is on screen (onScreen.ts): the base view
// stays underneath, untouched, so going back loses nothing, and the owner paints the bar and the status.
import { buildQuakes, quakeRecords, setQuakeAftershockMode } from '../quakes/markers';
import { showSelectionPulse } from '../quakes/pulses';
import type { QuakeFeature } from '../quakes/quakeFeature';
import { beginLoad, endLoad } from '../runtime/loadingIndicator';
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
import { connectReplay, leaveReplay, replayBar, replayBegin, replayIsCurrent, replayShown, viewState } from './onScreen';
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
  /** The start this sequence answered. */
  token: number;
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

/** The sequence on the globe, or null. */
let _replay: Replay | null = null;

function applyCursor(replay: Replay, cursor: number, done: boolean): number {
  return applyAftershockCursor(quakeRecords, replay.base, replay.lineBase, cursor, replay.main.time, done);
}

/** Draws the sequence again (a filter or depth-scale change, or its arrival), keeping the reveal's place. */
function rebuildAftershockLayer(): void {
  const replay = _replay;
  if (!replay) return;
  buildQuakes(replay.features);
  replay.base = Float32Array.from(quakeRecords, (r) => r.baseOpacity);
  replay.lineBase = Float32Array.from(quakeRecords, (r) => r.lineBaseOpacity);
  applyCursor(replay, replay.done ? replay.window.endMs : replay.main.time, replay.done);
  const { lat, lon, mag, depth } = replay.main;
  showSelectionPulse(lat, lon, mag, depth);
}

function doneText(replay: Replay, shown: number): void {
  replayBar(replay.token, {
    key: 'aftershock_done',
    vars: { days: replay.window.days, n: shown, min: AFTERSHOCK_FETCH_MIN_MAG, r: replay.radiusKm },
  });
}

/** One step of the reveal per display frame. */
function revealStep(replay: Replay): void {
  if (_replay !== replay) return;
  const { frac, cursor, day } = revealProgress(performance.now() - replay.startedAt, replay.main.time, replay.window);
  if (frac < 1) {
    const shown = applyCursor(replay, cursor, false);
    replayBar(replay.token, { key: 'aftershock_status', vars: { day, days: replay.window.days, n: shown } });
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
  if (_replay) startReveal(_replay);
}

/** Starts a replay of a mainshock's sequence (a second start replaces the first). */
export async function startAftershockReplay(main: AftershockMain): Promise<void> {
  stopPlayback();
  // The view to fly back to is the one before the first start; a second start, or one after a failed
  // fetch, keeps it.
  if (viewState().overlay?.kind !== 'replay') _camera?.saveView();
  // The sequence on the globe stays until the new one arrives, its reveal stopped.
  if (_replay) cancelAnimationFrame(_replay.raf);
  const token = replayBegin({ key: 'aftershock_loading' });
  const radiusKm = aftershockRadiusKm(main.mag);
  const window = aftershockWindow(main.time, Date.now());
  beginLoad();
  let features: QuakeFeature[];
  try {
    features = await fetchAftershockSequence(main, radiusKm, window);
  } catch (err) {
    if (replayBar(token, { key: 'aftershock_error' })) console.warn('aftershock fetch failed', err);
    return;
  } finally {
    endLoad();
  }
  if (!replayIsCurrent(token)) return;
  if (_replay) cancelAnimationFrame(_replay.raf);
  setQuakeAftershockMode(true);
  _replay = {
    token,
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
  // The owner draws the sequence now that it owns the globe.
  replayShown(token);
  _camera?.enterPivot();
  _camera?.flyToZone(main, radiusKm);
  startReveal(_replay);
}

/** The replay is left: back to the earlier view and camera, or, when another view took over, where the camera is. */
function endReplay(returning: boolean): void {
  const replay = _replay;
  _replay = null;
  if (replay) {
    cancelAnimationFrame(replay.raf);
    setQuakeAftershockMode(false);
    _camera?.leavePivot();
  }
  if (returning && replay) _camera?.flyBack();
  else _camera?.forgetView();
}

export function wireAftershockBar(): void {
  connectReplay({ redraw: rebuildAftershockLayer, end: endReplay });
  document.getElementById('aftershockReplay')?.addEventListener('click', replayAftershocks);
  document.getElementById('aftershockExit')?.addEventListener('click', leaveReplay);
}
