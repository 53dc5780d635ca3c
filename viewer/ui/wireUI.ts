// Binds the settings and layer controls and the panel behaviour once at boot, and applies their
// defaults (among them the true depth scale). The order matters where a widget fires events.
import { bootOk } from '../runtime/boot';
import { wireLayersPanel } from './layersPanel';
import { wireSettingsPanel } from './settingsPanel';

export function wireUI(): void {
  wireSettingsPanel();
  wireLayersPanel();
  bootOk('ui wiring');
}
