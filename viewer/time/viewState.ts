// What is on screen, as data. The base view is the set the user asked for (a live preset, a picked period,
// the trailing days, a playback day); a base load in flight waits beside it until it settles and replaces
// it; an overlay (an aftershock replay, the historical catalogue) takes the globe over for a while and
// leaves the base underneath, where loads go on settling. Every change of view is one transition here,
// and the status line, the replay bar, the timeline marks and the period readout are read from the state.
// Pure: screenOwner.ts applies it to the page.
import type { TemplateVars } from '../runtime/translate';

export interface Message {
  readonly key: string;
  readonly vars?: TemplateVars;
}

/** A text of the current language, built again at each showing. */
export type Label = () => string;

/** What the timeline strip marks for a view. */
export type TimelineMarks =
  | { readonly kind: 'none' }
  /** Every box a trailing window [fromMs, toMs) touches: a live preset, the trailing days. */
  | { readonly kind: 'window'; readonly fromMs: number; readonly toMs: number }
  | { readonly kind: 'week'; readonly startMs: number }
  | { readonly kind: 'month'; readonly year: number; readonly month: number }
  | { readonly kind: 'year'; readonly year: number }
  /** The box holding a playback day. */
  | { readonly kind: 'day'; readonly ms: number };

export const NO_MARKS: TimelineMarks = { kind: 'none' };

/** Live preset and picked period are one set of quakes; trailing days and playback days are a trail of days. */
export type BaseSource = 'live' | 'period' | 'trail' | 'day';

export interface BaseView {
  readonly source: BaseSource;
  readonly marks: TimelineMarks;
  /** The period readout; null when no period stands for the view. */
  readonly label: Label | null;
  /** The status: the loading text while the view's load is in flight, then what it loaded. */
  readonly message: Message;
}

export interface ReplayOverlay {
  readonly kind: 'replay';
  /** The latest start: only its answer may be shown. */
  readonly token: number;
  /** The start whose sequence is on the globe, or null while the globe still shows the base. */
  readonly shownToken: number | null;
  readonly bar: Message;
}

export interface HistoricalOverlay {
  readonly kind: 'historical';
  readonly message: Message;
}

export type Overlay = ReplayOverlay | HistoricalOverlay;

export interface ViewState {
  readonly shown: BaseView;
  /** Whether the shown view's set has been on the globe since it settled. */
  readonly drawn: boolean;
  readonly pending: { readonly token: number; readonly view: BaseView } | null;
  readonly overlay: Overlay | null;
  /** A failure or a layer's message, shown in place of the view's own status until the next change of view. */
  readonly notice: Message | null;
  /** The last token handed out; loads and replay starts share the count. */
  readonly lastToken: number;
}

export const LOADING: Message = { key: 'status_loading' };

export const INITIAL_VIEW: ViewState = {
  shown: { source: 'live', marks: NO_MARKS, label: null, message: { key: 'status_default' } },
  drawn: true,
  pending: null,
  overlay: null,
  notice: null,
  lastToken: 0,
};

export type ViewEvent =
  /** A base load starts. A period, the trailing days or a day take the globe from an overlay; a live preset loads underneath. */
  | { readonly type: 'begin'; readonly view: BaseView }
  /** The load of `token` has its set (or, for a live preset, has failed and left an empty one): it becomes the shown view. */
  | { readonly type: 'settle'; readonly token: number; readonly message: Message }
  /** The load of `token` failed: the earlier picture stays, and says why while the globe shows it. */
  | { readonly type: 'fail'; readonly token: number; readonly message: Message }
  /** The shown view's set is on the globe. */
  | { readonly type: 'drawn'; readonly view: BaseView }
  | { readonly type: 'replayBegin'; readonly bar: Message }
  /** The bar of the start `token`, or of the sequence on the globe. */
  | { readonly type: 'replayBar'; readonly token: number; readonly bar: Message }
  | { readonly type: 'replayShown'; readonly token: number }
  | { readonly type: 'replayLeave' }
  | { readonly type: 'historicalEnter'; readonly message: Message }
  | { readonly type: 'historicalLeave' }
  | { readonly type: 'notice'; readonly message: Message };

export type GlobeOwner = 'base' | 'replay' | 'historical';

export function globeOwner(state: ViewState): GlobeOwner {
  const overlay = state.overlay;
  if (overlay?.kind === 'historical') return 'historical';
  if (overlay?.kind === 'replay' && overlay.shownToken !== null) return 'replay';
  return 'base';
}

/** The state after an event; the very same object when the event changes nothing (a late answer, a stale token). */
export function transition(state: ViewState, event: ViewEvent): ViewState {
  const overlay = state.overlay;
  const replay = overlay?.kind === 'replay' ? overlay : null;
  switch (event.type) {
    case 'begin': {
      const token = state.lastToken + 1;
      const takesOver = event.view.source !== 'live';
      return { ...state, pending: { token, view: event.view }, overlay: takesOver ? null : overlay, notice: null, lastToken: token };
    }
    case 'settle':
      if (state.pending?.token !== event.token) return state;
      return { ...state, shown: { ...state.pending.view, message: event.message }, drawn: false, pending: null, notice: null };
    case 'fail':
      if (state.pending?.token !== event.token) return state;
      // Under an overlay the failure is not what the globe shows; the earlier picture tells for itself on return.
      return { ...state, pending: null, notice: globeOwner(state) === 'base' ? event.message : state.notice };
    case 'drawn':
      if (state.shown !== event.view || state.drawn) return state;
      return { ...state, drawn: true };
    case 'replayBegin': {
      const token = state.lastToken + 1;
      // A sequence already on the globe stays there until the new one arrives.
      const next: ReplayOverlay = { kind: 'replay', token, shownToken: replay?.shownToken ?? null, bar: event.bar };
      return { ...state, overlay: next, notice: null, lastToken: token };
    }
    case 'replayBar':
      if (!replay || (replay.token !== event.token && replay.shownToken !== event.token)) return state;
      return { ...state, overlay: { ...replay, bar: event.bar }, notice: null };
    case 'replayShown':
      if (replay?.token !== event.token) return state;
      return { ...state, overlay: { ...replay, shownToken: event.token }, notice: null };
    case 'replayLeave':
      if (!replay) return state;
      return { ...state, overlay: null, notice: null };
    case 'historicalEnter':
      if (overlay?.kind === 'historical') return state;
      return { ...state, overlay: { kind: 'historical', message: event.message }, notice: null };
    case 'historicalLeave':
      if (overlay?.kind !== 'historical') return state;
      return { ...state, overlay: null, notice: null };
    case 'notice':
      return { ...state, notice: event.message };
  }
}

/** What the page shows for a state. */
export interface Readout {
  readonly status: Message;
  /** The replay bar's text, or null when the bar is hidden. */
  readonly bar: Message | null;
  readonly marks: TimelineMarks;
  /** Whether the marked boxes are still loading. */
  readonly marksLoading: boolean;
  /** The period readout; null for none. */
  readonly label: Label | null;
}

function statusOf(state: ViewState): Message {
  if (state.notice) return state.notice;
  const overlay = state.overlay;
  if (overlay?.kind === 'replay') return overlay.bar;
  if (overlay?.kind === 'historical') return overlay.message;
  if (state.pending) return state.pending.view.message;
  return state.drawn ? state.shown.message : LOADING;
}

export function readout(state: ViewState): Readout {
  const bar = state.overlay?.kind === 'replay' ? state.overlay.bar : null;
  const status = statusOf(state);
  // The strip and the period readout speak of the base only while the globe shows it.
  if (globeOwner(state) !== 'base') return { status, bar, marks: NO_MARKS, marksLoading: false, label: null };
  const view = state.pending?.view ?? state.shown;
  return { status, bar, marks: view.marks, marksLoading: state.pending !== null, label: view.label };
}
