// The switches of the reference layers that bring their own data: heat flow and water storage change (two
// skins of one globe surface, so each switch turns the other off), the year row and the legends, and the
// slab sheets. The two lazily loaded layers turn their switch back off when their file fails to load.
import { setHeatFlowVisible } from '../layers/heatFlow';
import { chooseGraceYear, drawGraceYear, graceFramesLoaded, loadGraceFrames, setGraceSkinVisible } from '../layers/massChange';
import { currentSlabMaterial, loadSlabLayer, rebuildSlabMeshes, setSlabsVisible } from '../layers/slabs';
import { onDepthScaleChange } from '../runtime/morph';
import { getLayerFlag } from '../runtime/settings';
import { t } from '../runtime/translate';
import { showNotice } from '../time/onScreen';
import { registerSlabMaterial } from './layerOpacity';
import { onLayerSwitch, setLayerSwitch } from './layersPanel';

function setShown(id: string, on: boolean): void {
  const el = document.getElementById(id);
  if (el) el.hidden = !on;
}

/** A layer whose file failed: a warning for the log, a status for the user, and the switch back off. */
function reportUnavailable(flag: 'showGrace' | 'showSlab', labelKey: 'layer_grace_label' | 'layer_slab_label', warning: string, err: unknown): void {
  console.warn(warning, err);
  showNotice({ key: 'status_layer_unavailable', vars: { layer: () => t(labelKey) } });
  setLayerSwitch(flag, false);
}

function applyGraceVisibility(): void {
  const on = getLayerFlag('showGrace');
  setShown('graceYearRow', on);
  setShown('legendGrace', on);
  setGraceSkinVisible(on);
}

function onGraceSwitch(on: boolean): void {
  applyGraceVisibility();
  if (!on || graceFramesLoaded()) return;
  loadGraceFrames().then(
    () => {
      // The year chosen and the switch's state at this moment decide what shows.
      drawGraceYear();
      applyGraceVisibility();
    },
    (err: unknown) => reportUnavailable('showGrace', 'layer_grace_label', 'GRACE data failed to load', err),
  );
}

function onSlabSwitch(on: boolean): void {
  if (!on) {
    setSlabsVisible(false);
    return;
  }
  loadSlabLayer().then(
    // A switch turned off again during the load stays off.
    () => setSlabsVisible(getLayerFlag('showSlab')),
    (err: unknown) => reportUnavailable('showSlab', 'layer_slab_label', 'Slab2 data failed to load', err),
  );
}

function wireGraceYearSlider(): void {
  const slider = document.getElementById('graceYearSlider');
  if (!(slider instanceof HTMLInputElement)) return;
  slider.addEventListener('input', () => {
    const index = Number(slider.value);
    if (Number.isFinite(index)) chooseGraceYear(index);
  });
}

/** Binds the three switches before the layers panel applies its defaults. */
export function wireScienceLayers(): void {
  onLayerSwitch('showHeatFlow', (on) => {
    setHeatFlowVisible(on);
    setShown('legendHeatFlow', on);
  });
  onLayerSwitch('showGrace', onGraceSwitch);
  onLayerSwitch('showSlab', onSlabSwitch);
  wireGraceYearSlider();
  registerSlabMaterial(currentSlabMaterial);
  // Depth is baked into the sheets' vertices.
  onDepthScaleChange(() => rebuildSlabMeshes());
}
