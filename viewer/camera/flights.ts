// Flights that bring an event or a place into view: turning a point to face the camera, revealing an event
// on the flat map beside the panels, and framing an area for the place search.
import * as THREE from 'three';
import { flatMorphTarget } from '../runtime/morph';
import { flatXYZ, latLonDepthToXYZ } from '../runtime/projection';
import { camera, controls, globe, renderer } from '../runtime/scene';
import { beginCameraFlight, startGlobeFlight } from './cameraFlight';
import { selectFocusedQuake, type SelectableRecord } from './callout';
import { computeFreeArea, isWellInside, type ScreenRect } from './placement';
import { areaAltitudeKm, areaDistance } from '../runtime/rails';
import { baseZoomRailMin, computeMaxZoomOutDistance } from '../runtime/zoomRails';
import { levelNorth } from './rotation';

const ORIGIN = new THREE.Vector3();
const _p = new THREE.Vector3();
const _c = new THREE.Vector3();
const _turn = new THREE.Quaternion();
const _focusQ = new THREE.Quaternion();
const _free: ScreenRect = { left: 0, right: 0, top: 0, bottom: 0 };

/** Globe flight that turns a surface point to face the camera, north kept up; the camera does not move. */
export function startFocusFlight(lat: number, lon: number): void {
  const [x, y, z] = latLonDepthToXYZ(lat, lon, 0);
  _p.set(x, y, z).normalize().applyQuaternion(globe.quaternion);
  _c.copy(camera.position).normalize();
  _turn.setFromUnitVectors(_p, _c);
  _focusQ.multiplyQuaternions(_turn, globe.quaternion);
  startGlobeFlight(levelNorth(_focusQ));
}

/** Picking an event from a list: turn it into view (globe) or slide the map to show it, then select it. */
export function focusOnQuake(lat: number, lon: number, record: SelectableRecord | null): void {
  if (flatMorphTarget < 0.5) startFocusFlight(lat, lon);
  else panFlatMapToReveal(lat, lon);
  selectFocusedQuake(lat, lon, record);
}

function panelRect(id: string): ScreenRect | null {
  const el = document.getElementById(id);
  if (!el) return null;
  const displayed = el.offsetParent !== null || getComputedStyle(el).position === 'fixed';
  if (!displayed) return null;
  const r = el.getBoundingClientRect();
  if (r.width <= 0 || r.height <= 0) return null;
  return { left: r.left, right: r.right, top: r.top, bottom: r.bottom };
}

/** The window area the panels leave free, measured live. */
export function freeViewRect(): ScreenRect {
  const timeline = panelRect('timeline');
  return computeFreeArea(
    window.innerWidth,
    window.innerHeight,
    [panelRect('topLeftStack'), panelRect('bottomLeftStack')],
    [panelRect('rightColumn'), panelRect('statsCard')],
    timeline ? timeline.top : null,
    _free,
  );
}

function flatWorldPoint(lat: number, lon: number, out: THREE.Vector3): THREE.Vector3 {
  const [x, y, z] = flatXYZ(lat, lon, 0, 1);
  globe.updateMatrixWorld();
  return out.set(x, y, z).applyMatrix4(globe.matrixWorld);
}

/** On the flat map: leaves an event that is already well inside the free area alone, else centres it there. */
export function panFlatMapToReveal(lat: number, lon: number): void {
  if (!controls || !renderer) return;
  const q = flatWorldPoint(lat, lon, new THREE.Vector3());
  camera.updateMatrixWorld();
  const ndc = q.clone().project(camera);
  const rect = renderer.domElement.getBoundingClientRect();
  const sx = rect.left + ((ndc.x + 1) / 2) * rect.width;
  const sy = rect.top + ((1 - ndc.y) / 2) * rect.height;
  const area = freeViewRect();
  if (ndc.z < 1 && isWellInside(sx, sy, area)) return;
  const cx = (area.left + area.right) / 2;
  const cy = (area.top + area.bottom) / 2;
  const nx = ((cx - rect.left) / rect.width) * 2 - 1;
  const ny = 1 - ((cy - rect.top) / rect.height) * 2;
  const depth = -q.clone().applyMatrix4(camera.matrixWorldInverse).z;
  const halfH = Math.tan(THREE.MathUtils.degToRad(camera.fov / 2)) * depth;
  const centre = new THREE.Vector3(nx * halfH * camera.aspect, ny * halfH, -depth).applyMatrix4(camera.matrixWorld);
  const shift = q.sub(centre);
  const target = controls.target.clone().add(shift);
  const pos = camera.position.clone().add(shift);
  beginCameraFlight(
    () => target,
    () => pos,
  );
}

/** Frames a circle of `radiusKm` around a point: top-down on the globe, a slide over it on the flat map. */
export function flyToArea(lat: number, lon: number, radiusKm: number): void {
  if (!controls) return;
  const altKm = areaAltitudeKm(radiusKm, camera.fov);
  const minD = baseZoomRailMin();
  const maxD = computeMaxZoomOutDistance();
  if (flatMorphTarget < 0.5) {
    startFocusFlight(lat, lon);
    // The target returns to the centre, which also undoes any pan.
    const pos = camera.position.clone();
    if (pos.lengthSq() < 1e-12) pos.set(0, 0, 1);
    pos.setLength(areaDistance(altKm, false, minD, maxD));
    beginCameraFlight(
      () => ORIGIN,
      () => pos,
    );
    return;
  }
  const offset = camera.position.clone().sub(controls.target);
  if (offset.lengthSq() < 1e-12) offset.set(0, 0, 1);
  offset.setLength(areaDistance(altKm, true, minD, maxD));
  // Re-read every frame: a search right after the unroll starts meets the map still turning upright.
  const p = new THREE.Vector3();
  const pos = new THREE.Vector3();
  beginCameraFlight(
    () => flatWorldPoint(lat, lon, p),
    (target) => pos.copy(target).add(offset),
  );
}
