// The one owner of what is on screen: it holds the view state (viewState.ts), takes every change of view as
// one transition, draws whatever then owns the globe, and paints the readouts from the state after each
// change. Loads and overlays never draw or write the status themselves; they hand their answer over and
// learn whether it was still wanted. The drawing and painting are given to it, so it runs without a page.
import {
  globeOwner,
  INITIAL_VIEW,
  readout,
  transition,
  type BaseSource,
  type BaseView,
  type GlobeOwner,
  type Message,
  type Readout,
  type ViewEvent,
  type ViewState,
} from './viewState';

export interface ScreenEffects {
  /**
   * Draws the shown base view: the loaded set, or the trail of days (`inPlace`: only the days that changed,
   * after a playback step or a shorter trail). Resolves false when a later draw took the globe meanwhile.
   */
  drawBase(source: BaseSource, inPlace: boolean): Promise<boolean>;
  drawHistorical(): void;
  paint(readout: Readout): void;
  /** A draw that threw: the view stays as it was, and the error goes to the log. */
  drawFailed(err: unknown): void;
}

/** The replay's side, which sits beside the owner and connects itself when its bar is wired. */
export interface ReplayHooks {
  /** Draws the sequence on the globe again, keeping the reveal's place. */
  redraw(): void;
  /** The replay is left: by "Back to live" (`returning`), or because another view took the globe. */
  end(returning: boolean): void;
}

export interface ScreenOwner {
  state(): ViewState;
  /** Starts a base load; returns its token. */
  begin(view: BaseView): number;
  /**
   * The load of `token` has its answer. When it is still the one wanted, `store` puts its data in place and
   * returns the status it earns, `firstDrawn` runs once the set is first on the globe, and true is returned.
   */
  settle(token: number, store: () => Message, firstDrawn?: () => void): boolean;
  fail(token: number, message: Message): boolean;
  /** A new magnitude window or depth scale: whatever owns the globe is drawn again. */
  redraw(): void;
  /** The trail was shortened: drawn in place if a trail is on the globe. */
  trailShortened(): void;
  replayBegin(bar: Message): number;
  replayIsCurrent(token: number): boolean;
  replayShown(token: number): boolean;
  replayBar(token: number, bar: Message): boolean;
  /** "Back to live". */
  leaveReplay(): void;
  enterHistorical(message: Message): void;
  /** Left through the list panel itself. */
  leaveHistorical(): void;
  notice(message: Message): void;
  /** Paints every readout again (a language switch). */
  repaint(): void;
  connectReplay(hooks: ReplayHooks): void;
  /** The historical view was left for a period, a day or a replay: the list panel follows. */
  onHistoricalTakenOver(hook: () => void): void;
}

function sequenceShown(state: ViewState): number | null {
  return state.overlay?.kind === 'replay' ? state.overlay.shownToken : null;
}

export function makeScreenOwner(effects: ScreenEffects): ScreenOwner {
  let state: ViewState = INITIAL_VIEW;
  let replayHooks: ReplayHooks = { redraw: () => undefined, end: () => undefined };
  let historicalTakenOver: () => void = () => undefined;
  // Run once the shown view's set is first on the globe (the coverage line of its load).
  let firstDrawn: { view: BaseView; run: () => void } | null = null;

  function drawBase(inPlace: boolean): void {
    const view = state.shown;
    effects.drawBase(view.source, inPlace).then(
      (whole) => {
        if (!whole || state.shown !== view || globeOwner(state) !== 'base') return;
        const first = !state.drawn;
        apply({ type: 'drawn', view });
        if (first && firstDrawn?.view === view) {
          const { run } = firstDrawn;
          firstDrawn = null;
          run();
        }
      },
      (err: unknown) => effects.drawFailed(err),
    );
  }

  function draw(owner: GlobeOwner, inPlace: boolean): void {
    if (owner === 'historical') effects.drawHistorical();
    else if (owner === 'replay') replayHooks.redraw();
    else drawBase(inPlace);
  }

  /** One transition and what follows from it; false when the event changed nothing. */
  function apply(event: ViewEvent): boolean {
    const prev = state;
    const next = transition(prev, event);
    if (next === prev) return false;
    state = next;
    const left = prev.overlay && prev.overlay.kind !== next.overlay?.kind ? prev.overlay.kind : null;
    if (left === 'replay') replayHooks.end(event.type === 'replayLeave');
    if (left === 'historical' && event.type !== 'historicalLeave') historicalTakenOver();

    const was = globeOwner(prev);
    const owner = globeOwner(next);
    if (owner !== was || (owner === 'replay' && sequenceShown(next) !== sequenceShown(prev))) draw(owner, false);
    // A settled view on a globe the base already had: a playback day adds itself to the trail drawn.
    else if (owner === 'base' && next.shown !== prev.shown) draw(owner, next.shown.source === 'day');
    effects.paint(readout(state));
    return true;
  }

  return {
    state: () => state,
    begin(view) {
      apply({ type: 'begin', view });
      return state.lastToken;
    },
    settle(token, store, onFirstDrawn) {
      if (state.pending?.token !== token) return false;
      apply({ type: 'settle', token, message: store() });
      // A draw reports back in a later microtask at the earliest, so the hook is in place before it can run.
      firstDrawn = onFirstDrawn ? { view: state.shown, run: onFirstDrawn } : null;
      return true;
    },
    fail: (token, message) => apply({ type: 'fail', token, message }),
    redraw() {
      draw(globeOwner(state), false);
    },
    trailShortened() {
      const source = state.shown.source;
      if (globeOwner(state) === 'base' && (source === 'trail' || source === 'day')) drawBase(true);
    },
    replayBegin(bar) {
      apply({ type: 'replayBegin', bar });
      return state.lastToken;
    },
    replayIsCurrent: (token) => state.overlay?.kind === 'replay' && state.overlay.token === token,
    replayShown: (token) => apply({ type: 'replayShown', token }),
    replayBar: (token, bar) => apply({ type: 'replayBar', token, bar }),
    leaveReplay() {
      apply({ type: 'replayLeave' });
    },
    enterHistorical(message) {
      apply({ type: 'historicalEnter', message });
    },
    leaveHistorical() {
      apply({ type: 'historicalLeave' });
    },
    notice(message) {
      apply({ type: 'notice', message });
    },
    repaint() {
      effects.paint(readout(state));
    },
    connectReplay(hooks) {
      replayHooks = hooks;
    },
    onHistoricalTakenOver(hook) {
      historicalTakenOver = hook;
    },
  };
}
