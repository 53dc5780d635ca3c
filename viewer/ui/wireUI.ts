// Binds the settings and layer controls and the panel behaviour once at boot, and applies their
// defaults (among them the true depth scale). The order matters where a widget fires events.
import { feedRangeDays } from '../quakes/feedCatalog';
import { wireRecentListSelect } from './lists';
import { bootOk } from '../runtime/boot';
import { wireLayersPanel } from './layersPanel';
import { initPanelSelect } from './listbox';
import { wirePanels } from './panels';
import { wireScienceLayers } from './scienceLayers';
import { wireSettingsPanel } from './settingsPanel';
import { setDayTrailLength } from './settingsSetters';

/** Choosing a time range also sets the day trail to that range's length in days. */
function wireFeedTrailLength(): void {
  const select = document.getElementById('feedSelect');
  if (!(select instanceof HTMLSelectElement)) return;
  // A capturing listener on the select runs before its loading handler, so the length is set first.
  select.addEventListener('change', () => setDayTrailLength(feedRangeDays(select.value)), { capture: true });
}

export function wireUI(): void {
  wireSettingsPanel();
  wireFeedTrailLength();
  // After every change handler of the select: choosing an option in the widget fires its change event.
  initPanelSelect('feedSelect');
  // The list-mode handler and menu placement run before the widget's own listeners.
  wireRecentListSelect();
  initPanelSelect('recentListSelect');
  // Their switches are bound before the panel applies its defaults, so the panel finds them live.
  wireScienceLayers();
  wireLayersPanel();
  wirePanels();
  bootOk('ui wiring');
}
