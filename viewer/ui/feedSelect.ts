// The "Time range" list: choosing a preset loads that live feed and the timeline mirrors its window.
import { feedRangeDays, loadFeed } from '../quakes/feeds';
import { syncTimelineToRelativeRange } from '../time/timelineStrip';

export function wireFeedSelect(): void {
  const select = document.getElementById('feedSelect');
  if (!(select instanceof HTMLSelectElement)) return;
  select.addEventListener('change', () => {
    void loadFeed(select.value);
    syncTimelineToRelativeRange(feedRangeDays(select.value));
  });
}
