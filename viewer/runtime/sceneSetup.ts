// Puts the scene together once at start-up: renderer, orbit control, lights, the globe group with its
// surfaces and layer groups (starting the map-line loads), the core shells and the quake and pulse groups;
// then starts the frame loop and reports to the boot console.
import * as THREE from 'three';
import { bootOk } from './boot';
import { requestDrawing } from './drawnState';
import { loadBaseCoastlines } from './coastlines';
import { animate } from './frameLoop';
import { buildGraticule } from './graticule';
import { positionLayout } from './layout';
import { setFacingShadedViewport } from './lineMaterial';
import { registerSphereSurfaceMorph, updateCoreVisuals } from './morph';
import { loadPlateBoundaries } from './plateBoundaries';
import {
  addLights,
  camera,
  coastlineGroup,
  controls,
  createControls,
  createRenderer,
  currentDrawingBufferSize,
  fitCameraMobile,
  globe,
  graticuleGroup,
  heatFlowGroup,
  isNarrowWindow,
  makeCoreShells,
  makeGlobeSurface,
  makePhotoSkin,
  makePrism,
  massChangeGroup,
  mouse,
  plateBoundaryGroup,
  pulseGroup,
  quakeGroup,
  raycaster,
  renderer,
  scene,
  slabGroup,
  tooltip,
  volcanoGroup,
} from './scene';
import { BASE_MIN_DISTANCE, computeMaxZoomOutDistance } from './zoomRails';

const BACKGROUND = 0x05070d;

/** Builds the globe group with its surfaces and layer groups, and starts the map-line loads. */
export function makeGlobe(): THREE.Group {
  registerSphereSurfaceMorph(makeGlobeSurface());
  registerSphereSurfaceMorph(makePhotoSkin());
  makePrism();
  graticuleGroup.renderOrder = 2;
  globe.add(graticuleGroup);
  buildGraticule(graticuleGroup);
  globe.add(heatFlowGroup);
  globe.add(massChangeGroup);
  slabGroup.visible = false;
  globe.add(slabGroup);
  coastlineGroup.renderOrder = 3;
  globe.add(coastlineGroup);
  loadBaseCoastlines(coastlineGroup);
  plateBoundaryGroup.renderOrder = 4;
  globe.add(plateBoundaryGroup);
  loadPlateBoundaries(plateBoundaryGroup);
  volcanoGroup.renderOrder = 6;
  globe.add(volcanoGroup);
  return globe;
}

export function onResize(): void {
  camera.aspect = window.innerWidth / window.innerHeight;
  camera.updateProjectionMatrix();
  if (!renderer) return;
  renderer.setSize(window.innerWidth, window.innerHeight);
  // A resized canvas is cleared, even at the size it had.
  requestDrawing();
  const size = currentDrawingBufferSize();
  setFacingShadedViewport(size.x, size.y);
  // A camera beyond the new limit is pulled in smoothly by the control's own update.
  if (controls) controls.maxDistance = computeMaxZoomOutDistance();
  positionLayout();
}

function wireCanvasListeners(canvas: HTMLCanvasElement): void {
  window.addEventListener('resize', onResize);
  canvas.addEventListener('mouseleave', () => {
    if (tooltip) tooltip.hidden = true;
  });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
}

/** Builds the whole scene once, starts the frame loop and reports to the boot console. */
export function initScene(): void {
  scene.background = new THREE.Color(BACKGROUND);
  scene.fog = new THREE.FogExp2(BACKGROUND, 0.018);

  camera.position.set(0, 4, 16);
  camera.lookAt(0, 0, 0);

  const r = createRenderer();
  createControls(r.domElement, BASE_MIN_DISTANCE, computeMaxZoomOutDistance());

  if (isNarrowWindow()) fitCameraMobile();

  addLights();

  scene.add(makeGlobe());
  makeCoreShells();
  updateCoreVisuals();
  scene.add(quakeGroup);
  scene.add(pulseGroup);

  raycaster.params.Points = { threshold: 0.12 };
  mouse.set(-10, -10);

  wireCanvasListeners(r.domElement);

  animate();
  bootOk('renderer + scene');
}
