// Per-layer opacity. Dynamic layers (quakes, pulses, depth lines) read their multiplier every frame from
// the settings; static layers get it applied to their materials here; the slab layer's one shared
// material takes the multiplier as its opacity.
import { coastlineGroup, graticuleGroup, heatFlowGroup, massChangeGroup, plateBoundaryGroup, volcanoGroup } from '../runtime/scene';
import { applyObjectOpacity, type OpacityMaterial, type OpacityNode } from './objectOpacity';
import { getLayerOpacity, storeLayerOpacity, STATIC_LAYER_KEYS, type LayerKey } from '../runtime/settings';

export { applyObjectOpacity };

const REFRESH_EVERY_FRAMES = 30;

let _slabMaterial: (() => OpacityMaterial | null | undefined) | null = null;
let _refreshCalls = 0;

/** Lets the slab layer expose its one shared material, whose opacity is the multiplier itself. */
export function registerSlabMaterial(provider: () => OpacityMaterial | null | undefined): void {
  _slabMaterial = provider;
}

/** The scene object that holds a static layer; none for the dynamic layers and the slab. */
export function layerOpacityRoot(key: LayerKey): OpacityNode | null {
  switch (key) {
    case 'plates':
      return plateBoundaryGroup ?? null;
    case 'continents':
      return coastlineGroup ?? null;
    case 'graticule':
      return graticuleGroup ?? null;
    case 'volcanoes':
      return volcanoGroup ?? null;
    case 'heatFlow':
      return heatFlowGroup ?? null;
    case 'grace':
      return massChangeGroup ?? null;
    default:
      return null;
  }
}

/** Stores the layer's multiplier and applies it where the layer keeps its materials. */
export function setLayerOpacity(key: LayerKey, f: number): void {
  storeLayerOpacity(key, f);
  const value = getLayerOpacity(key);
  if (key === 'slab') {
    const mat = _slabMaterial?.();
    if (mat) mat.opacity = value;
    return;
  }
  applyObjectOpacity(layerOpacityRoot(key), value);
}

/**
 * Coastline detail levels, plate boundaries and volcano cones arrive after start-up, so their materials
 * miss a multiplier set earlier. Every 30th frame the dimmed static layers are applied again.
 */
export function refreshStaticLayerOpacities(): void {
  _refreshCalls += 1;
  if (_refreshCalls % REFRESH_EVERY_FRAMES !== 0) return;
  for (const key of STATIC_LAYER_KEYS) {
    const f = getLayerOpacity(key);
    if (f < 1) applyObjectOpacity(layerOpacityRoot(key), f);
  }
}
