// The zoom rails of the current morph and window shape, written into the orbit control. Below the camera
// and the markers, which both size things by them.
import { easeMorph, flatMorph } from './morph';
import { railMaxFor, railMinFor } from './rails';
import { camera, controls } from './scene';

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
