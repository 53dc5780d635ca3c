// The camera toolbox: place search, the three drag tools, the two zoom steps, the flat-map / globe pair and
// the compass. The projection is two buttons rather than one that swaps its icon, so the current state and the
// alternative can be read at a glance.
import * as THREE from 'three';
import { flatMode, setFlatMode } from '../runtime/morph';
import { controls } from '../runtime/scene';
import { wireCallout } from './callout';
import { startGlobeFlight } from './cameraFlight';
import { orientNorthUp } from './compass';
import { setDragMode, wireCanvasInput } from './gestures';
import { applyZoomRails } from '../runtime/zoomRails';
import { stepZoomLevel } from './rig';

const IDENTITY = new THREE.Quaternion();

/** Unrolls the globe into the flat map (true) or rolls it back; nothing is rebuilt, everything glides. */
export function setProjectionMode(flat: boolean): void {
  if (!controls || flat === flatMode) return;
  setFlatMode(flat);
  // Turned upright, prime meridian forward, together with the unroll: the slab is seen printed side first.
  if (flat) startGlobeFlight(IDENTITY);
  document.getElementById('toolFlat')?.classList.toggle('active', flat);
  document.getElementById('toolGlobe')?.classList.toggle('active', !flat);
}

function onClick(id: string, action: () => void): void {
  document.getElementById(id)?.addEventListener('click', action);
}

export function wireToolbox(): void {
  applyZoomRails();
  wireCanvasInput();
  wireCallout();
  onClick('toolRotate', () => setDragMode('rotate'));
  onClick('toolMove', () => setDragMode('pan'));
  onClick('toolPivot', () => setDragMode('pivot'));
  onClick('toolZoomIn', () => stepZoomLevel(-1));
  onClick('toolZoomOut', () => stepZoomLevel(1));
  onClick('toolFlat', () => setProjectionMode(true));
  onClick('toolGlobe', () => setProjectionMode(false));
  onClick('toolNorth', orientNorthUp);
}
