// The layers panel: one clickable row per display layer, with a visibility switch and, while the
// layer is on, an opacity slider. A click on the slider never toggles its row.
import { setVolcanoesVisible } from '../layers/volcanoes';
import { setQuakeDepthLinesVisible } from '../quakes/markers';
import { updateQuakeLabels } from '../quakes/placeLabels';
import { coastlineGroup, graticuleGroup, plateBoundaryGroup, pulseGroup, quakeGroup } from '../runtime/scene';
import { setLayerOpacity } from './layerOpacity';
import { getLayerFlag, getLayerOpacity, storeLayerFlag, type LayerFlag, type LayerKey } from '../runtime/settings';
import { updateLegendPlateRow } from './settingsSetters';

type SwitchListener = (on: boolean) => void;

interface LayerRow {
  toggleId: string;
  flag: LayerFlag;
  opacityKey: LayerKey | null;
  /** The switch's own effect on the scene; null for layers that bring their effect with their module. */
  show: SwitchListener | null;
}

const LAYER_ROWS: readonly LayerRow[] = [
  { toggleId: 'quakesToggle', flag: 'showQuakes', opacityKey: 'quakes', show: (on) => (quakeGroup.visible = on) },
  { toggleId: 'pulsesToggle', flag: 'showPulses', opacityKey: 'pulses', show: (on) => (pulseGroup.visible = on) },
  { toggleId: 'quakeLabelsToggle', flag: 'showQuakeLabels', opacityKey: null, show: () => updateQuakeLabels() },
  { toggleId: 'depthLinesToggle', flag: 'showDepthLines', opacityKey: 'depthLines', show: setQuakeDepthLinesVisible },
  {
    toggleId: 'plateBoundariesToggle',
    flag: 'showPlateBoundaries',
    opacityKey: 'plates',
    show: (on) => {
      plateBoundaryGroup.visible = on;
      updateLegendPlateRow();
    },
  },
  { toggleId: 'continentsToggle', flag: 'showContinents', opacityKey: 'continents', show: (on) => (coastlineGroup.visible = on) },
  { toggleId: 'graticuleToggle', flag: 'showGraticule', opacityKey: 'graticule', show: (on) => (graticuleGroup.visible = on) },
  { toggleId: 'volcanoesToggle', flag: 'showVolcanoes', opacityKey: 'volcanoes', show: setVolcanoesVisible },
  { toggleId: 'heatFlowToggle', flag: 'showHeatFlow', opacityKey: 'heatFlow', show: null },
  { toggleId: 'graceToggle', flag: 'showGrace', opacityKey: 'grace', show: null },
  { toggleId: 'slabToggle', flag: 'showSlab', opacityKey: 'slab', show: null },
];

// Heat flow and mass change cover the same globe surface.
const EXCLUDES: Partial<Record<LayerFlag, LayerFlag>> = {
  showHeatFlow: 'showGrace',
  showGrace: 'showHeatFlow',
};

const _listeners = new Map<LayerFlag, SwitchListener[]>();

function rowFor(flag: LayerFlag): LayerRow | undefined {
  return LAYER_ROWS.find((r) => r.flag === flag);
}

function toggleOf(row: LayerRow): HTMLInputElement | null {
  const el = document.getElementById(row.toggleId);
  return el instanceof HTMLInputElement ? el : null;
}

function runSwitch(row: LayerRow, on: boolean): void {
  storeLayerFlag(row.flag, on);
  const other = on ? EXCLUDES[row.flag] : undefined;
  // Through the other switch's own handler, so its legend, year row and mesh follow.
  if (other && getLayerFlag(other)) setLayerSwitch(other, false);
  row.show?.(on);
  for (const listener of _listeners.get(row.flag) ?? []) listener(on);
}

/**
 * Adds a reaction to a layer switch. A layer whose module brings its whole effect (heat flow, mass
 * change, slabs) keeps its switch inert until that module registers here.
 */
export function onLayerSwitch(flag: LayerFlag, listener: SwitchListener): void {
  const list = _listeners.get(flag) ?? [];
  list.push(listener);
  _listeners.set(flag, list);
  const row = rowFor(flag);
  const toggle = row ? toggleOf(row) : null;
  if (toggle) toggle.disabled = false;
}

/** Sets a layer on or off as a click on its switch would (used when a layer's data fails to load). */
export function setLayerSwitch(flag: LayerFlag, on: boolean): void {
  const row = rowFor(flag);
  if (!row) return;
  const toggle = toggleOf(row);
  if (toggle) toggle.checked = on;
  runSwitch(row, on);
}

function wireOpacitySlider(key: LayerKey): void {
  const slider = document.getElementById(`${key}Opacity`);
  if (!(slider instanceof HTMLInputElement)) return;
  slider.value = String(Math.round(getLayerOpacity(key) * 100));
  slider.addEventListener('input', () => {
    const v = parseFloat(slider.value);
    if (Number.isFinite(v)) setLayerOpacity(key, v / 100);
  });
  // The slider sits inside its row; the click that ends a drag must not reach the row's switch.
  slider.addEventListener('click', (e) => e.stopPropagation());
}

export function wireLayersPanel(): void {
  for (const row of LAYER_ROWS) {
    const toggle = toggleOf(row);
    if (row.opacityKey) wireOpacitySlider(row.opacityKey);
    if (!toggle) continue;
    toggle.checked = getLayerFlag(row.flag);
    if (!row.show && !_listeners.has(row.flag)) toggle.disabled = true;
    toggle.addEventListener('change', () => runSwitch(row, toggle.checked));
    if (row.show) row.show(toggle.checked);
  }
}
