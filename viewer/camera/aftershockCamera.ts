// The aftershock replay's camera: the view it returns to, the oblique flight down over the zone with the
// orbit pivot on the epicentre, and the Camera tool it borrows while it runs.
import * as THREE from 'three';
import { flatMorphTarget } from '../runtime/morph';
import { flatPoint, surfacePoint } from '../runtime/geoVectors';
import { FLAT_W } from '../runtime/projection';
import { camera, controls, globe } from '../runtime/scene';
import { baseZoomRailMin, computeMaxZoomOutDistance } from '../runtime/zoomRails';
import { aftershockAltitudeKm, aftershockGlobeRange, type AftershockMain } from '../time/aftershockMath';
import { beginCameraFlight, startGlobeFlight } from './cameraFlight';
import { startFocusFlight } from './flights';
import { clearCameraToolSavedPose, getDragMode, setDragMode, setPivotKeepsDistance, type DragMode } from './gestures';

interface SavedView {
  position: THREE.Vector3;
  target: THREE.Vector3;
  orientation: THREE.Quaternion;
}

let _savedView: SavedView | null = null;
let _prevDragMode: DragMode | null = null;

/** Remembers the view to return to, unless one is remembered already (a replay started inside a replay). */
export function saveAftershockView(): void {
  if (_savedView || !controls) return;
  _savedView = {
    position: camera.position.clone(),
    target: controls.target.clone(),
    orientation: globe.quaternion.clone(),
  };
}

export function forgetAftershockView(): void {
  _savedView = null;
}

/** The return flight: the globe to its saved orientation, the camera to its saved target and position. */
export function flyBackToAftershockView(): void {
  const view = _savedView;
  _savedView = null;
  if (!view) return;
  const to = view.orientation.clone();
  // The short way round.
  if (to.dot(globe.quaternion) < 0) to.set(-to.x, -to.y, -to.z, -to.w);
  startGlobeFlight(to);
  beginCameraFlight(
    () => view.target,
    () => view.position,
  );
}

const UP = new THREE.Vector3(0, 1, 0);

/** Down over the zone: 45° elevation on the screen-down side, looking up the screen, pivot on the epicentre. */
export function flyToAftershockZone(main: AftershockMain, radiusKm: number): void {
  if (!controls) return;
  const minD = baseZoomRailMin();
  const maxD = computeMaxZoomOutDistance();
  if (flatMorphTarget < 0.5) {
    const { slant } = aftershockGlobeRange(radiusKm, camera.fov, minD, maxD);
    startFocusFlight(main.lat, main.lon);
    const local = surfacePoint(main.lat, main.lon, 1);
    // Re-read every frame: the globe is turning under the flight.
    const target = (): THREE.Vector3 => {
      globe.updateMatrixWorld();
      return local.clone().applyMatrix4(globe.matrixWorld);
    };
    const position = (point: THREE.Vector3): THREE.Vector3 => {
      const up = point.clone().normalize();
      const h = UP.clone().addScaledVector(up, -UP.dot(up));
      if (h.lengthSq() < 1e-12) h.set(1, 0, 0);
      h.normalize();
      return point.clone().addScaledVector(up.sub(h).normalize(), slant);
    };
    beginCameraFlight(target, position);
    return;
  }
  globe.updateMatrixWorld();
  const p = flatPoint(main.lat, main.lon, 0, 1).applyMatrix4(globe.matrixWorld);
  const dist = Math.max(minD, Math.min(maxD, aftershockAltitudeKm(radiusKm, camera.fov) / (40075 / FLAT_W)));
  const offset = camera.position.clone().sub(controls.target);
  if (offset.lengthSq() < 1e-12) offset.set(0, 0, 1);
  offset.setLength(dist);
  const pos = p.clone().add(offset);
  beginCameraFlight(
    () => p,
    () => pos,
  );
}

/** Borrows the Camera tool: drags orbit the epicentre, and the replay has its own way back. */
export function enterAftershockPivot(): void {
  if (_prevDragMode === null) _prevDragMode = getDragMode();
  setDragMode('pivot');
  setPivotKeepsDistance(true);
  clearCameraToolSavedPose();
}

/** Gives the user's own tool back; the Camera tool stays when it was the user's. */
export function leaveAftershockPivot(): void {
  setPivotKeepsDistance(false);
  if (_prevDragMode === null) return;
  const prev = _prevDragMode;
  _prevDragMode = null;
  clearCameraToolSavedPose();
  if (prev !== 'pivot') setDragMode(prev);
}
