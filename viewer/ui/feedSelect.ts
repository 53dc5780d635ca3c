// The "Time range" list: choosing a preset loads that live feed, and the timeline marks its window.
import { loadFeed } from '../quakes/feeds';

export function wireFeedSelect(): void {
  const select = document.getElementById('feedSelect');
  if (!(select instanceof HTMLSelectElement)) return;
  select.addEventListener('change', () => {
    void loadFeed(select.value);
  });
}
