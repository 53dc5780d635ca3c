import { describe, expect, it, vi } from 'vitest';
import {
  enterHistoricalQuakeView,
  exitHistoricalQuakeView,
  leaveHistoricalQuakeView,
  registerHistoricalViewExit,
  showingHistoricalQuakes,
} from './historicalView';

describe('historical view flag and the live status it keeps', () => {
  it('keeps the first live status, hands it to the one exit that ends the view, and resets the panel once', () => {
    const resetPanel = vi.fn();
    registerHistoricalViewExit(resetPanel);
    expect(exitHistoricalQuakeView()).toBeNull();
    expect(resetPanel).not.toHaveBeenCalled();

    enterHistoricalQuakeView({ key: 'status_records', vars: { n: 12 } });
    // Choosing the other historical list while already in the view keeps the live status, not its own.
    enterHistoricalQuakeView({ key: 'status_historical_quakes', vars: { count: 200 } });
    expect(showingHistoricalQuakes()).toBe(true);
    expect(exitHistoricalQuakeView()).toEqual({ key: 'status_records', vars: { n: 12 } });
    expect(showingHistoricalQuakes()).toBe(false);
    expect(resetPanel).toHaveBeenCalledTimes(1);
    expect(exitHistoricalQuakeView()).toBeNull();
    expect(resetPanel).toHaveBeenCalledTimes(1);

    // Left by the list panel instead: the status comes back there, and nothing is left for a later exit.
    enterHistoricalQuakeView({ key: 'status_period_records', vars: { label: 'June 2020', n: 3 } });
    expect(leaveHistoricalQuakeView()).toEqual({ key: 'status_period_records', vars: { label: 'June 2020', n: 3 } });
    expect(exitHistoricalQuakeView()).toBeNull();
    expect(resetPanel).toHaveBeenCalledTimes(1);
  });
});
