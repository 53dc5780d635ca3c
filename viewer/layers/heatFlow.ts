// The surface heat-flow skin: the embedded grid is decoded and painted once, at globe build, into a
// hidden skin that the layer switch shows.
import { heatFlowGroup } from '../runtime/scene';
import { decodeHeatFlowGrid, paintHeatFlowGrid } from './heatFlowGrid';
import { makeSurfaceSkin, setSkinVisible, uploadSkin, type SurfaceSkin } from './surfaceSkin';

const HEAT_FLOW_HEIGHT = 1.002;
const HEAT_FLOW_OPACITY = 0.6;

let heatFlowSkin: SurfaceSkin | null = null;

/** Builds the hidden skin inside the globe; a missing or undecodable grid leaves the layer absent. */
export function buildHeatFlowLayer(group = heatFlowGroup): void {
  const source = document.getElementById('heatFlowGrid')?.textContent;
  if (!source) return;
  let grid: Uint8Array;
  try {
    grid = decodeHeatFlowGrid(source);
  } catch (err) {
    console.error('heat flow grid failed to decode', err);
    return;
  }
  const skin = makeSurfaceSkin(HEAT_FLOW_HEIGHT, HEAT_FLOW_OPACITY);
  paintHeatFlowGrid(grid, skin.pixels);
  uploadSkin(skin);
  group.add(skin.mesh);
  heatFlowSkin = skin;
}

export function setHeatFlowVisible(on: boolean): void {
  if (heatFlowSkin) setSkinVisible(heatFlowSkin, on);
}
