// The camera rig: the ten discrete zoom levels on the zoom rails, and the toolbox's zoom steps between them.
import * as THREE from 'three';
import { camera, controls } from '../runtime/scene';
import { baseZoomRailMin, computeMaxZoomOutDistance } from '../runtime/zoomRails';
import { beginCameraFlight } from './cameraFlight';
import { steppedZoomLevel, zoomLevelAtDistance, zoomLevelDistance } from './zoomLevels';

/** Distance of a level on the canonical rails (never the live limits, which the camera tool relaxes). */
export function distanceForZoomLevel(level: number): number {
  return zoomLevelDistance(level, baseZoomRailMin(), computeMaxZoomOutDistance());
}

export function currentZoomLevel(): number {
  if (!controls) return 1;
  const dist = camera.position.distanceTo(controls.target);
  return zoomLevelAtDistance(dist, baseZoomRailMin(), computeMaxZoomOutDistance());
}

const _zoomTarget = new THREE.Vector3();
const _zoomPos = new THREE.Vector3();
const zoomTarget = (): THREE.Vector3 => _zoomTarget;
const zoomPos = (): THREE.Vector3 => _zoomPos;

/**
 * One toolbox zoom step. The flight runs even when the level does not change, so a press at either end
 * settles the camera exactly on that level's distance.
 */
export function stepZoomLevel(delta: number): void {
  if (!controls) return;
  const level = steppedZoomLevel(currentZoomLevel(), delta);
  _zoomTarget.copy(controls.target);
  _zoomPos.subVectors(camera.position, controls.target);
  if (_zoomPos.lengthSq() < 1e-12) _zoomPos.set(0, 0, 1);
  _zoomPos.setLength(distanceForZoomLevel(level)).add(_zoomTarget);
  beginCameraFlight(zoomTarget, zoomPos);
}
