// The day-by-day player's stepping: one calendar day per step, each step given 1000 / speed ms in all, the
// time spent fetching the day counted against it, so a slow day is followed at once by the next and no day
// is skipped. A generation counter, bumped at every start and stop, is the only coordination: a loop that
// finds it changed ends at its next check, so at most one loop is ever in effect.
import { addLocalDays, TIMELINE_MIN_YEAR } from './calendar';

export type PlayDirection = -1 | 0 | 1;

export const PLAY_SPEEDS = [1, 2, 3, 4] as const;
export type PlaySpeed = (typeof PLAY_SPEEDS)[number];

export function isPlaySpeed(value: number): value is PlaySpeed {
  return (PLAY_SPEEDS as readonly number[]).includes(value);
}

/** The time one step takes at a speed, fetch included. */
export function stepBudgetMs(speed: PlaySpeed): number {
  return 1000 / speed;
}

export interface PlaybackClock {
  /** Wall clock, ms since the epoch: where "today" is. */
  now(): number;
  /** Monotonic clock, ms: how long a step took. */
  elapsed(): number;
  delay(ms: number): Promise<void>;
}

export interface PlaybackHooks {
  /** Shows one day; resolves when it is on screen (or has failed and said so). */
  showDay(date: Date, direction: PlayDirection): Promise<void>;
  /** The direction changed: the buttons follow. */
  onDirectionChange(direction: PlayDirection): void;
}

export interface Playback {
  playLoop(direction: 1 | -1): Promise<void>;
  stopPlayback(): void;
  setPlaySpeed(speed: PlaySpeed): void;
  getPlaySpeed(): PlaySpeed;
  getPlayDirection(): PlayDirection;
  /** The day shown last (or picked), or null before the first play or pick. */
  getPlayDate(): Date | null;
  setPlayDate(date: Date): void;
}

export function makePlayback(clock: PlaybackClock, hooks: PlaybackHooks): Playback {
  let direction: PlayDirection = 0;
  let generation = 0;
  let speed: PlaySpeed = 1;
  let playDate: Date | null = null;

  function stopPlayback(): void {
    if (direction === 0) return;
    direction = 0;
    generation += 1;
    hooks.onDirectionChange(direction);
  }

  async function playLoop(dir: 1 | -1): Promise<void> {
    generation += 1;
    const mine = generation;
    direction = dir;
    hooks.onDirectionChange(direction);
    if (playDate === null) playDate = new Date(clock.now());
    const min = new Date(TIMELINE_MIN_YEAR, 0, 1).getTime();
    const max = clock.now();
    const superseded = (): boolean => direction === 0 || generation !== mine;

    while (!superseded()) {
      const day: Date = playDate ?? new Date(max);
      if (day.getTime() < min || day.getTime() > max) {
        stopPlayback();
        return;
      }
      const started = clock.elapsed();
      await hooks.showDay(new Date(day.getTime()), dir);
      if (superseded()) return;
      const remaining = stepBudgetMs(speed) - (clock.elapsed() - started);
      if (remaining > 0) {
        await clock.delay(remaining);
        if (superseded()) return;
      }
      playDate = addLocalDays(day, dir);
    }
  }

  return {
    playLoop,
    stopPlayback,
    setPlaySpeed: (s) => {
      speed = s;
    },
    getPlaySpeed: () => speed,
    getPlayDirection: () => direction,
    getPlayDate: () => (playDate === null ? null : new Date(playDate.getTime())),
    setPlayDate: (date) => {
      playDate = new Date(date.getTime());
    },
  };
}
