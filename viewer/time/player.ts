// The one day-by-day player of the window. Everything that puts another period on the globe stops it;
// how a day is shown and how the buttons look are connected at wiring time, since both sit above it.
import { makePlayback, type PlayDirection, type PlaySpeed } from './playbackLoop';

let _showDay: (date: Date, direction: PlayDirection) => Promise<void> = () => Promise.resolve();
let _onDirectionChange: (direction: PlayDirection) => void = () => undefined;

const playback = makePlayback(
  {
    now: () => Date.now(),
    elapsed: () => performance.now(),
    delay: (ms) => new Promise((done) => setTimeout(done, ms)),
  },
  {
    showDay: (date, direction) => _showDay(date, direction),
    onDirectionChange: (direction) => _onDirectionChange(direction),
  },
);

export function connectPlayer(
  showDay: (date: Date, direction: PlayDirection) => Promise<void>,
  onDirectionChange: (direction: PlayDirection) => void,
): void {
  _showDay = showDay;
  _onDirectionChange = onDirectionChange;
}

export const playLoop = (direction: 1 | -1): Promise<void> => playback.playLoop(direction);
export const stopPlayback = (): void => playback.stopPlayback();
export const setPlaySpeed = (speed: PlaySpeed): void => playback.setPlaySpeed(speed);
export const getPlaySpeed = (): PlaySpeed => playback.getPlaySpeed();
export const getPlayDirection = (): PlayDirection => playback.getPlayDirection();
export const getPlayDate = (): Date | null => playback.getPlayDate();
/** Where ▶ and ◀ resume: the start of a picked period, or today after the trailing-days view. */
export const setPlayDate = (date: Date): void => playback.setPlayDate(date);

export function isPlaying(): boolean {
  return playback.getPlayDirection() !== 0;
}
