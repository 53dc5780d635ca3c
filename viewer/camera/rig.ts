// The camera rig: the zoom rails written into the orbit control, and the ten discrete zoom levels.
import * as THREE from 'three';
import { easeMorph, flatMorph } from '../runtime/morph';
import { camera, controls } from '../runtime/scene';
import { beginCameraFlight } from './cameraFlight';
import { railMaxFor, railMinFor } from './rails';
import { steppedZoomLevel, zoomLevelAtDistance, zoomLevelDistance } from './zoomLevels';

export { BASE_MIN_DISTANCE } from './rails';

/** The ordinary rail minimum for the current morph. */
export function baseZoomRailMin(): number {
  return railMinFor(easeMorph(flatMorph));
}

/** The rail maximum for the current morph and window shape. */
export function computeMaxZoomOutDistance(): number {
  const h = window.innerHeight || 1;
  return railMaxFor(easeMorph(flatMorph), window.innerWidth / h, camera.fov);
}

/** Writes the ordinary rails into the orbit control; its own update clamps a camera left outside them. */
export function applyZoomRails(): void {
  if (!controls) return;
  controls.minDistance = baseZoomRailMin();
  controls.maxDistance = computeMaxZoomOutDistance();
}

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
