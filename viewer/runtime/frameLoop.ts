// The frame loop: one pass per display frame, in a fixed order every animated subsystem relies on.
// Each step's updater decides for itself whether there is work.
import { updateCoastlineLOD } from './coastlines';
import { effectiveRotationSpeed, updateFlatMorph } from './morph';
import { globe, quakeGroup, renderScene } from './scene';
import { refreshStaticLayerOpacities } from '../ui/layerOpacity';
import { updateQuakeFacing } from '../quakes/markers';
import { updateQuakeLabels } from '../quakes/placeLabels';
import { updatePulseRings } from '../quakes/pulses';
import { updateCalloutLine } from '../camera/callout';
import { updateCameraFlight, updateGlobeFlight } from '../camera/cameraFlight';
import { updateNorthIndicator } from '../camera/compass';
import { checkHover } from '../camera/hover';
import { updateGrabRotateSpeed, updateOrbitControls, updateRotateInertia } from '../camera/rotation';

const MAX_FRAME_SECONDS = 0.1;
// Radians per frame per unit of rotation speed: the spin is per frame, not per second.
const AUTO_SPIN_FACTOR = 0.01;

let _lastFrameMs: number | null = null;

/** Time since the previous frame in seconds, capped so a long pause never jumps animations. */
function frameDelta(nowMs: number): number {
  const dt = _lastFrameMs === null ? 0 : (nowMs - _lastFrameMs) / 1000;
  _lastFrameMs = nowMs;
  return Math.min(Math.max(dt, 0), MAX_FRAME_SECONDS);
}

function autoSpin(): void {
  const spin = effectiveRotationSpeed();
  if (spin <= 0) return;
  // About the globe's own polar axis, so a tilted globe spins like the Earth.
  globe.rotateY(spin * AUTO_SPIN_FACTOR);
  quakeGroup.quaternion.copy(globe.quaternion);
}

export function animate(): void {
  // 1. Next frame first, so a failing updater cannot stop the loop.
  requestAnimationFrame(animate);
  // 2. Time step.
  const dt = frameDelta(performance.now());
  // 3. Auto-rotation.
  autoSpin();
  // 4. Sphere–flat morph.
  updateFlatMorph(dt);
  // 5. Camera and globe flights (they write the camera before the orbit control's update).
  updateCameraFlight(dt);
  updateGlobeFlight(dt);
  // 6. Selection callout line.
  updateCalloutLine();
  // 7. Rotation inertia, then grab rotation speed.
  updateRotateInertia();
  updateGrabRotateSpeed();
  // 8. Hover pass.
  checkHover();
  // 9. Quake facing pass with beams.
  updateQuakeFacing();
  // 10. Volcano scale.
  // 11. North compass.
  updateNorthIndicator();
  // 12. Place labels.
  updateQuakeLabels();
  // 13. Pulse rings.
  updatePulseRings();
  // 14. Orbit control.
  updateOrbitControls();
  // 15. Coastline level of detail.
  updateCoastlineLOD();
  // 16. Static layer opacities.
  refreshStaticLayerOpacities();
  // 17. Render.
  renderScene();
}
