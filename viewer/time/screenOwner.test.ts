import { describe, expect, it, vi } from 'vitest';
import { makeScreenOwner, type ScreenOwner } from './screenOwner';
import { LOADING, type BaseSource, type BaseView, type Message, type Readout } from './viewState';

const LIVE: BaseView = { source: 'live', marks: { kind: 'window', fromMs: 0, toMs: 7 }, label: () => 'Last 7 days', message: LOADING };
const YEAR: BaseView = { source: 'period', marks: { kind: 'year', year: 2021 }, label: () => '2021', message: LOADING };
const DAY: BaseView = { source: 'day', marks: { kind: 'day', ms: 300 }, label: () => '3 June 2020', message: LOADING };
const TRAIL: BaseView = { source: 'trail', marks: { kind: 'window', fromMs: 0, toMs: 30 }, label: () => 'Last 30 days', message: LOADING };

const msg = (key: string, n?: number): Message => (n === undefined ? { key } : { key, vars: { n } });

interface Draw {
  what: string;
  /** Ends the draw: `whole` false when a later draw cleared the globe meanwhile. */
  finish(whole: boolean): Promise<void>;
}

/** The owner with recorded drawing: each base draw waits until the test finishes it, as a paced build does. */
function harness() {
  const draws: Draw[] = [];
  let painted: Readout | null = null;
  const replay = { redraw: vi.fn(() => void draws.push({ what: 'replay', finish: async () => undefined })), end: vi.fn() };
  const takenOver = vi.fn();
  const owner: ScreenOwner = makeScreenOwner({
    drawBase: (source: BaseSource, inPlace: boolean) =>
      new Promise<boolean>((done) =>
        draws.push({
          what: `${source}${inPlace ? ' in place' : ''}`,
          finish: async (whole) => {
            done(whole);
            await Promise.resolve();
            await Promise.resolve();
          },
        }),
      ),
    drawHistorical: () => void draws.push({ what: 'historical', finish: async () => undefined }),
    paint: (r) => (painted = r),
    drawFailed: vi.fn(),
  });
  owner.connectReplay(replay);
  owner.onHistoricalTakenOver(takenOver);
  const status = (): string => painted?.status.key ?? '';
  const drawn = (): string[] => draws.map((d) => d.what);
  /** Settles a load and finishes the draw it starts. */
  async function shown(view: BaseView, message: Message): Promise<void> {
    owner.settle(owner.begin(view), () => message);
    await draws[draws.length - 1].finish(true);
  }
  return { owner, draws, drawn, status, replay, takenOver, shown, bar: () => painted?.bar?.key ?? null };
}

describe('the owner of what is on screen', () => {
  it('a filter redraw during the paced build of a settled year: the draw that ends gives the count, and the coverage line is written once', async () => {
    const h = harness();
    const coverage = vi.fn();
    const stored = vi.fn(() => msg('status_period_records', 60000));
    h.owner.settle(h.owner.begin(YEAR), stored, coverage);
    expect(stored).toHaveBeenCalledOnce();
    h.owner.redraw();
    expect(h.drawn()).toEqual(['period', 'period']);
    // The first build finds the globe cleared by the redraw and gives up.
    await h.draws[0].finish(false);
    expect(h.status()).toBe('status_loading');
    await h.draws[1].finish(true);
    expect(h.status()).toBe('status_period_records');
    h.owner.redraw();
    await h.draws[2].finish(true);
    expect(coverage).toHaveBeenCalledOnce();
  });

  it('an answer for a load no longer wanted stores nothing and draws nothing', async () => {
    const h = harness();
    const first = h.owner.begin(LIVE);
    h.owner.begin(YEAR);
    const stored = vi.fn(() => msg('status_records', 3));
    expect(h.owner.settle(first, stored)).toBe(false);
    expect(stored).not.toHaveBeenCalled();
    expect(h.drawn()).toEqual([]);
  });

  it('a failed pick during a replay: the replay ends where the camera is, the earlier picture is drawn at once and stays', async () => {
    const h = harness();
    await h.shown(LIVE, msg('status_records', 12));
    const r = h.owner.replayBegin(msg('aftershock_loading'));
    h.owner.replayShown(r);
    expect(h.drawn()).toEqual(['live', 'replay']);
    const pick = h.owner.begin(YEAR);
    expect(h.replay.end.mock.calls).toEqual([[false]]);
    expect(h.drawn()).toEqual(['live', 'replay', 'live']);
    expect(h.bar()).toBeNull();
    await h.draws[2].finish(true);
    h.owner.fail(pick, msg('status_error_period'));
    expect(h.drawn()).toHaveLength(3);
    expect(h.status()).toBe('status_error_period');
  });

  it('Back to live after a replay over a playback trail draws the trail again, and flies back', async () => {
    const h = harness();
    await h.shown(LIVE, msg('status_records', 12));
    await h.shown(DAY, msg('status_day_records', 4));
    const r = h.owner.replayBegin(msg('aftershock_loading'));
    h.owner.replayShown(r);
    h.owner.leaveReplay();
    expect(h.replay.end.mock.calls).toEqual([[true]]);
    expect(h.drawn()).toEqual(['live', 'day in place', 'replay', 'day']);
    await h.draws[3].finish(true);
    expect(h.status()).toBe('status_day_records');
  });

  it('a replay left while it loads draws nothing: the globe never left the base', async () => {
    const h = harness();
    await h.shown(LIVE, msg('status_records', 12));
    h.owner.replayBegin(msg('aftershock_loading'));
    h.owner.leaveReplay();
    expect(h.replay.end.mock.calls).toEqual([[true]]);
    expect(h.drawn()).toEqual(['live']);
    expect(h.status()).toBe('status_records');
  });

  it('a period settling under the historical view is drawn when the view is left, with its own status', async () => {
    const h = harness();
    await h.shown(LIVE, msg('status_records', 12));
    const pick = h.owner.begin(YEAR);
    h.owner.enterHistorical(msg('status_historical_quakes'));
    expect(h.owner.settle(pick, () => msg('status_period_records', 5))).toBe(true);
    expect(h.drawn()).toEqual(['live', 'historical']);
    expect(h.status()).toBe('status_historical_quakes');
    h.owner.leaveHistorical();
    expect(h.takenOver).not.toHaveBeenCalled();
    expect(h.drawn()).toEqual(['live', 'historical', 'period']);
    expect(h.status()).toBe('status_loading');
    await h.draws[2].finish(true);
    expect(h.status()).toBe('status_period_records');
  });

  it('the historical view taken over by a playback day or a replay resets the list panel once', async () => {
    for (const takeOver of [(o: ScreenOwner) => void o.begin(DAY), (o: ScreenOwner) => void o.replayBegin(msg('aftershock_loading'))]) {
      const h = harness();
      await h.shown(LIVE, msg('status_records', 12));
      h.owner.enterHistorical(msg('status_historical_quakes'));
      takeOver(h.owner);
      h.owner.leaveReplay();
      expect(h.takenOver).toHaveBeenCalledOnce();
      expect(h.drawn()).toEqual(['live', 'historical', 'live']);
    }
  });

  it('a filter redraw draws whatever owns the globe', async () => {
    const h = harness();
    await h.shown(TRAIL, msg('status_period_records', 30));
    const cases: [string, () => void][] = [
      ['trail', () => undefined],
      ['historical', () => h.owner.enterHistorical(msg('status_historical_quakes'))],
      ['replay', () => h.owner.replayShown(h.owner.replayBegin(msg('aftershock_loading')))],
    ];
    for (const [what, enter] of cases) {
      enter();
      const before = h.draws.length;
      h.owner.redraw();
      expect(h.drawn().slice(before)).toEqual([what]);
    }
  });

  it('a shorter trail is drawn in place only while a trail of days is on the globe', async () => {
    const h = harness();
    await h.shown(YEAR, msg('status_period_records', 5));
    h.owner.trailShortened();
    await h.shown(TRAIL, msg('status_period_records', 30));
    h.owner.trailShortened();
    h.owner.enterHistorical(msg('status_historical_quakes'));
    h.owner.trailShortened();
    expect(h.drawn()).toEqual(['period', 'trail', 'trail in place', 'historical']);
  });

  it('a draw that throws is reported and leaves the view waiting to be drawn', async () => {
    const failed = vi.fn();
    const paint = vi.fn<(r: Readout) => void>();
    const owner = makeScreenOwner({
      drawBase: () => Promise.reject(new Error('no context')),
      drawHistorical: () => undefined,
      paint,
      drawFailed: failed,
    });
    owner.settle(owner.begin(LIVE), () => msg('status_records', 1));
    await vi.waitFor(() => expect(failed).toHaveBeenCalledOnce());
    expect(paint.mock.lastCall?.[0].status.key).toBe('status_loading');
  });
});
