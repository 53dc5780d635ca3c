import { describe, expect, it } from 'vitest';
import {
  globeOwner,
  INITIAL_VIEW,
  LOADING,
  readout,
  transition,
  type BaseView,
  type Message,
  type ViewEvent,
  type ViewState,
} from './viewState';

const LIVE: BaseView = { source: 'live', marks: { kind: 'window', fromMs: 0, toMs: 7 }, label: () => 'Last 7 days', message: LOADING };
const WEEK: BaseView = { source: 'period', marks: { kind: 'week', startMs: 100 }, label: () => '1-7 June 2020', message: LOADING };
const MONTH: BaseView = { source: 'period', marks: { kind: 'month', year: 2020, month: 5 }, label: () => 'June 2020', message: LOADING };
const DAY: BaseView = { source: 'day', marks: { kind: 'day', ms: 300 }, label: () => '3 June 2020', message: { key: 'status_cached' } };

const records = (n: number): Message => ({ key: 'status_records', vars: { n } });
const periodRecords = (label: string, n: number): Message => ({ key: 'status_period_records', vars: { label: () => label, n } });
const ERROR_PERIOD: Message = { key: 'status_error_period' };
const HISTORICAL: Message = { key: 'status_historical_quakes', vars: { count: 200 } };
const AS_LOADING: Message = { key: 'aftershock_loading' };
const AS_ERROR: Message = { key: 'aftershock_error' };
const AS_STEP: Message = { key: 'aftershock_status', vars: { day: 3, days: 30, n: 40 } };
const LAYER: Message = { key: 'status_layer_unavailable', vars: { layer: 'Slab2' } };

/** One step of a script; loads and replay starts are named, and later steps refer to them by name. */
type Step =
  | readonly ['begin', string, BaseView]
  | readonly ['settle', string, Message]
  | readonly ['fail', string, Message]
  /** The set of the view settled under that name is on the globe. */
  | readonly ['drawn', string]
  | readonly ['replay', string]
  | readonly ['replayShown', string]
  | readonly ['bar', string, Message]
  | readonly ['back']
  | readonly ['historical', Message]
  | readonly ['leaveHistorical']
  | readonly ['notice', Message];

/** The live week settled and drawn, as after start-up. */
const LIVE_ON: readonly Step[] = [['begin', 'live', LIVE], ['settle', 'live', records(12)], ['drawn', 'live']];
const REPLAY_ON: readonly Step[] = [...LIVE_ON, ['replay', 'r'], ['replayShown', 'r']];

function run(steps: readonly Step[]): { state: ViewState; changed: boolean } {
  let state = INITIAL_VIEW;
  let changed = false;
  const tokens = new Map<string, number>();
  const settled = new Map<string, BaseView>();
  const token = (name: string): number => tokens.get(name) ?? -1;
  for (const step of steps) {
    let event: ViewEvent;
    switch (step[0]) {
      case 'begin':
        event = { type: 'begin', view: step[2] };
        break;
      case 'settle':
        event = { type: 'settle', token: token(step[1]), message: step[2] };
        break;
      case 'fail':
        event = { type: 'fail', token: token(step[1]), message: step[2] };
        break;
      case 'drawn':
        event = { type: 'drawn', view: settled.get(step[1]) ?? LIVE };
        break;
      case 'replay':
        event = { type: 'replayBegin', bar: AS_LOADING };
        break;
      case 'replayShown':
        event = { type: 'replayShown', token: token(step[1]) };
        break;
      case 'bar':
        event = { type: 'replayBar', token: token(step[1]), bar: step[2] };
        break;
      case 'back':
        event = { type: 'replayLeave' };
        break;
      case 'historical':
        event = { type: 'historicalEnter', message: step[1] };
        break;
      case 'leaveHistorical':
        event = { type: 'historicalLeave' };
        break;
      case 'notice':
        event = { type: 'notice', message: step[1] };
        break;
    }
    const next = transition(state, event);
    changed = next !== state;
    if (step[0] === 'begin' || step[0] === 'replay') tokens.set(step[1], next.lastToken);
    if (step[0] === 'settle' && changed) settled.set(step[1], next.shown);
    state = next;
  }
  return { state, changed };
}

function text(message: Message | null): string | null {
  if (!message) return null;
  const vars = Object.entries(message.vars ?? {}).map(([k, v]) => `${k}=${typeof v === 'function' ? v() : v}`);
  return [message.key, ...vars].join(' ');
}

interface Seen {
  changed: boolean;
  owner: string;
  status: string | null;
  bar: string | null;
  marks: string;
  loading: boolean;
  label: string | null;
}

function seen(steps: readonly Step[]): Seen {
  const { state, changed } = run(steps);
  const r = readout(state);
  return { changed, owner: globeOwner(state), status: text(r.status), bar: text(r.bar), marks: r.marks.kind, loading: r.marksLoading, label: r.label?.() ?? null };
}

const base = (status: string, marks: string, label: string | null, loading = false) => ({ owner: 'base', status, bar: null, marks, loading, label });

// Each row: the steps that lead to a view, the last of them the event under test, and what follows.
const ROWS: readonly (readonly [string, readonly Step[], Seen])[] = [
  // Loads of the base view.
  ['a live preset starts: Loading…, its window marked', [['begin', 'live', LIVE]], { changed: true, ...base('status_loading', 'window', 'Last 7 days', true) }],
  ['a settled set says Loading… until it is drawn', [['begin', 'live', LIVE], ['settle', 'live', records(12)]], { changed: true, ...base('status_loading', 'window', 'Last 7 days') }],
  ['then it gives its count', LIVE_ON, { changed: true, ...base('status_records n=12', 'window', 'Last 7 days') }],
  [
    'a year built slowly while a filter redraw took over: the draw that ends says drawn, and the count follows',
    [...LIVE_ON, ['begin', 'year', MONTH], ['settle', 'year', periodRecords('June 2020', 60000)], ['drawn', 'year']],
    { changed: true, ...base('status_period_records label=June 2020 n=60000', 'month', 'June 2020') },
  ],
  [
    'a draw of an earlier view ending late does not end the Loading… of the settled one',
    [...LIVE_ON, ['begin', 'week', WEEK], ['settle', 'week', periodRecords('1-7 June 2020', 5)], ['drawn', 'live']],
    { changed: false, ...base('status_loading', 'week', '1-7 June 2020') },
  ],
  ['a playback day from the cache', [...LIVE_ON, ['begin', 'day', DAY]], { changed: true, ...base('status_cached', 'day', '3 June 2020', true) }],
  [
    'a failed pick keeps the earlier picture and says why, its marks and label those of the picture',
    [...LIVE_ON, ['begin', 'week', WEEK], ['fail', 'week', ERROR_PERIOD]],
    { changed: true, ...base('status_error_period', 'window', 'Last 7 days') },
  ],
  [
    'a failed live preset settles as an empty set with its error',
    [['begin', 'live', LIVE], ['settle', 'live', { key: 'status_error_fetch' }], ['drawn', 'live']],
    { changed: true, ...base('status_error_fetch', 'window', 'Last 7 days') },
  ],

  // Picks racing each other: the loading marks belong to the last pick alone.
  ['a week picked inside a month still loading: only the week is marked, loading', [['begin', 'month', MONTH], ['begin', 'week', WEEK]], { changed: true, ...base('status_loading', 'week', '1-7 June 2020', true) }],
  ['the month answering late changes nothing', [['begin', 'month', MONTH], ['begin', 'week', WEEK], ['settle', 'month', periodRecords('June 2020', 9)]], { changed: false, ...base('status_loading', 'week', '1-7 June 2020', true) }],
  ['the month failing late changes nothing', [['begin', 'month', MONTH], ['begin', 'week', WEEK], ['fail', 'month', ERROR_PERIOD]], { changed: false, ...base('status_loading', 'week', '1-7 June 2020', true) }],
  ['the week answering ends its loading mark', [['begin', 'month', MONTH], ['begin', 'week', WEEK], ['settle', 'week', periodRecords('1-7 June 2020', 5)]], { changed: true, ...base('status_loading', 'week', '1-7 June 2020') }],

  // The replay over the base.
  ['a replay loading leaves the globe to the base; the bar and the status say so', [...LIVE_ON, ['replay', 'r']], { changed: true, ...base('aftershock_loading', 'window', 'Last 7 days'), bar: 'aftershock_loading' }],
  ['a replay on the globe: no period marked or named', REPLAY_ON, { changed: true, owner: 'replay', status: 'aftershock_loading', bar: 'aftershock_loading', marks: 'none', loading: false, label: null }],
  ['its reveal writes the bar and the status', [...REPLAY_ON, ['bar', 'r', AS_STEP]], { changed: true, owner: 'replay', status: 'aftershock_status day=3 days=30 n=40', bar: 'aftershock_status day=3 days=30 n=40', marks: 'none', loading: false, label: null }],
  [
    'the sequence on the globe goes on revealing while a second start loads',
    [...REPLAY_ON, ['replay', 's'], ['bar', 'r', AS_STEP]],
    { changed: true, owner: 'replay', status: 'aftershock_status day=3 days=30 n=40', bar: 'aftershock_status day=3 days=30 n=40', marks: 'none', loading: false, label: null },
  ],
  ['two starts: the first answer is dropped', [...LIVE_ON, ['replay', 'r'], ['replay', 's'], ['replayShown', 'r']], { changed: false, ...base('aftershock_loading', 'window', 'Last 7 days'), bar: 'aftershock_loading' }],
  ['an answer after Back to live is dropped', [...LIVE_ON, ['replay', 'r'], ['back'], ['replayShown', 'r']], { changed: false, ...base('status_records n=12', 'window', 'Last 7 days') }],
  ['a failed fetch: the bar says so, the globe stays the base', [...LIVE_ON, ['replay', 'r'], ['bar', 'r', AS_ERROR]], { changed: true, ...base('aftershock_error', 'window', 'Last 7 days'), bar: 'aftershock_error' }],
  ['Back to live from a failed fetch', [...LIVE_ON, ['replay', 'r'], ['bar', 'r', AS_ERROR], ['back']], { changed: true, ...base('status_records n=12', 'window', 'Last 7 days') }],
  ['Back to live from a replay on the globe', [...REPLAY_ON, ['back']], { changed: true, ...base('status_records n=12', 'window', 'Last 7 days') }],
  [
    'Back to live after a replay started over a playback trail: the day as it was',
    [...LIVE_ON, ['begin', 'day', DAY], ['settle', 'day', { key: 'status_day_records', vars: { label: '3 June 2020', n: 4 } }], ['drawn', 'day'], ['replay', 'r'], ['replayShown', 'r'], ['back']],
    { changed: true, ...base('status_day_records label=3 June 2020 n=4', 'day', '3 June 2020') },
  ],
  ['a pick during a replay takes the globe back, bar gone, the pick loading', [...REPLAY_ON, ['begin', 'week', WEEK]], { changed: true, ...base('status_loading', 'week', '1-7 June 2020', true) }],
  ['and when it fails, everything describes the earlier picture', [...REPLAY_ON, ['begin', 'week', WEEK], ['fail', 'week', ERROR_PERIOD]], { changed: true, ...base('status_error_period', 'window', 'Last 7 days') }],
  ['a feed chosen during a replay loads underneath it', [...REPLAY_ON, ['begin', 'live2', LIVE]], { changed: true, owner: 'replay', status: 'aftershock_loading', bar: 'aftershock_loading', marks: 'none', loading: false, label: null }],

  // The historical view over the base.
  ['the historical view: its status, no period', [...LIVE_ON, ['historical', HISTORICAL]], { changed: true, owner: 'historical', status: 'status_historical_quakes count=200', bar: null, marks: 'none', loading: false, label: null }],
  ['the other historical list keeps the view as it is', [...LIVE_ON, ['historical', HISTORICAL], ['historical', { key: 'status_historical_quakes_empty' }]], { changed: false, owner: 'historical', status: 'status_historical_quakes count=200', bar: null, marks: 'none', loading: false, label: null }],
  ['left through the panel: the base and its status', [...LIVE_ON, ['historical', HISTORICAL], ['leaveHistorical']], { changed: true, ...base('status_records n=12', 'window', 'Last 7 days') }],
  ['a replay there replaces it', [...LIVE_ON, ['historical', HISTORICAL], ['replay', 'r'], ['replayShown', 'r']], { changed: true, owner: 'replay', status: 'aftershock_loading', bar: 'aftershock_loading', marks: 'none', loading: false, label: null }],
  ['and Back to live goes to the base, not to the historical view', [...LIVE_ON, ['historical', HISTORICAL], ['replay', 'r'], ['replayShown', 'r'], ['back']], { changed: true, ...base('status_records n=12', 'window', 'Last 7 days') }],
  ['the historical list chosen during a replay', [...REPLAY_ON, ['historical', HISTORICAL]], { changed: true, owner: 'historical', status: 'status_historical_quakes count=200', bar: null, marks: 'none', loading: false, label: null }],
  [
    'a feed chosen there: the status still describes the historical set',
    [...LIVE_ON, ['historical', HISTORICAL], ['begin', 'live2', LIVE]],
    { changed: true, owner: 'historical', status: 'status_historical_quakes count=200', bar: null, marks: 'none', loading: false, label: null },
  ],
  [
    'a load settling there keeps the historical status',
    [['begin', 'live', LIVE], ['historical', HISTORICAL], ['settle', 'live', records(71)]],
    { changed: true, owner: 'historical', status: 'status_historical_quakes count=200', bar: null, marks: 'none', loading: false, label: null },
  ],
  ['and on leaving, the set it loaded comes back: Loading… until drawn', [['begin', 'live', LIVE], ['historical', HISTORICAL], ['settle', 'live', records(71)], ['leaveHistorical']], { changed: true, ...base('status_loading', 'window', 'Last 7 days') }],
  ['then its count', [['begin', 'live', LIVE], ['historical', HISTORICAL], ['settle', 'live', records(71)], ['leaveHistorical'], ['drawn', 'live']], { changed: true, ...base('status_records n=71', 'window', 'Last 7 days') }],
  [
    'a picked period still loading when the view is chosen settles underneath it',
    [...LIVE_ON, ['begin', 'week', WEEK], ['historical', HISTORICAL], ['settle', 'week', periodRecords('1-7 June 2020', 5)]],
    { changed: true, owner: 'historical', status: 'status_historical_quakes count=200', bar: null, marks: 'none', loading: false, label: null },
  ],
  [
    'and it is the picked period that comes back',
    [...LIVE_ON, ['begin', 'week', WEEK], ['historical', HISTORICAL], ['settle', 'week', periodRecords('1-7 June 2020', 5)], ['leaveHistorical'], ['drawn', 'week']],
    { changed: true, ...base('status_period_records label=1-7 June 2020 n=5', 'week', '1-7 June 2020') },
  ],
  ['left while that period still loads, its pick shows loading', [...LIVE_ON, ['begin', 'week', WEEK], ['historical', HISTORICAL], ['leaveHistorical']], { changed: true, ...base('status_loading', 'week', '1-7 June 2020', true) }],
  [
    'a period failing underneath is not told over the view; the earlier picture comes back as it was',
    [...LIVE_ON, ['begin', 'week', WEEK], ['historical', HISTORICAL], ['fail', 'week', ERROR_PERIOD], ['leaveHistorical']],
    { changed: true, ...base('status_records n=12', 'window', 'Last 7 days') },
  ],
  ['a pick there leaves it', [...LIVE_ON, ['historical', HISTORICAL], ['begin', 'week', WEEK]], { changed: true, ...base('status_loading', 'week', '1-7 June 2020', true) }],

  // Messages of the moment.
  ['a layer whose data failed says so', [...LIVE_ON, ['notice', LAYER]], { changed: true, ...base('status_layer_unavailable layer=Slab2', 'window', 'Last 7 days') }],
  ['until the view next changes', [...LIVE_ON, ['notice', LAYER], ['begin', 'week', WEEK]], { changed: true, ...base('status_loading', 'week', '1-7 June 2020', true) }],
];

describe('view transitions', () => {
  it.each(ROWS)('%s', (_name, steps, expected) => {
    expect(seen(steps)).toEqual(expected);
  });
});
