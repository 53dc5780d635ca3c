// Which data marker lies under a pointer. Done exactly and by hand: a marker batch is one screen-facing quad
// whose visible size lives in a shader uniform, so the ray is taken into the group's space once and tested
// against every record in one linear pass.
import * as THREE from 'three';
import { computeQuakeVisualScale, quakeMarkerCentre, quakeRecords, type QuakeRecord } from '../quakes/markers';
import { camera, quakeGroup, raycaster, renderer, volcanoGroup } from '../runtime/scene';
import { TAP_RADIUS_PX } from './tap';
import { volcanoPickSource, type PickableVolcano } from './volcanoPicking';

export const VOLCANO_PICK_R = 0.12;
export const DORMANT_PICK_SHARE = 0.62;

const _ray = new THREE.Ray();
const _inverse = new THREE.Matrix4();
const _p = new THREE.Vector3();
const _centre = new THREE.Vector3();

let _best: object | null = null;
let _bestDistSq = Infinity;

function rayInto(group: THREE.Object3D, ndc: THREE.Vector2): THREE.Ray {
  group.updateMatrixWorld();
  raycaster.setFromCamera(ndc, camera);
  _inverse.copy(group.matrixWorld).invert();
  return _ray.copy(raycaster.ray).applyMatrix4(_inverse);
}

function considerRayHit(record: object, pos: THREE.Vector3, r: number): void {
  if (_ray.distanceSqToPoint(pos) > r * r) return;
  const d = pos.distanceToSquared(_ray.origin);
  // Strict: of two equally near hits, the first in list order wins.
  if (d < _bestDistSq) {
    _bestDistSq = d;
    _best = record;
  }
}

/** The quake marker nearest the camera among those the pointer ray passes through, or null. */
export function pickQuakeAtNdc(ndc: THREE.Vector2): QuakeRecord | null {
  if (quakeRecords.length === 0) return null;
  rayInto(quakeGroup, ndc);
  const visualScale = computeQuakeVisualScale();
  _best = null;
  _bestDistSq = Infinity;
  for (const rec of quakeRecords) {
    if (!(rec.baseOpacity > 0)) continue;
    considerRayHit(rec, quakeMarkerCentre(rec, _centre), rec.radius * visualScale);
  }
  return _best as QuakeRecord | null;
}

/** The volcano cone under the pointer; active cones first, so an exact tie goes to the active one. */
export function pickVolcanoAtNdc(ndc: THREE.Vector2): PickableVolcano | null {
  const source = volcanoPickSource();
  if (!source || !source.visible()) return null;
  const active = source.active();
  const dormant = source.dormant();
  if (active.length === 0 && dormant.length === 0) return null;
  rayInto(volcanoGroup, ndc);
  const r = Math.max(VOLCANO_PICK_R, VOLCANO_PICK_R * computeQuakeVisualScale());
  _best = null;
  _bestDistSq = Infinity;
  for (const v of active) considerRayHit(v, v.pos, r);
  for (const v of dormant) considerRayHit(v, v.pos, r * DORMANT_PICK_SHARE);
  return _best as PickableVolcano | null;
}

let _rect: DOMRect | null = null;

function considerScreenPoint(record: object, pos: THREE.Vector3, group: THREE.Object3D, clientX: number, clientY: number): void {
  _p.copy(pos).applyMatrix4(group.matrixWorld).project(camera);
  if (_p.z < -1 || _p.z > 1 || !_rect) return;
  const sx = _rect.left + ((_p.x + 1) / 2) * _rect.width;
  const sy = _rect.top + ((1 - _p.y) / 2) * _rect.height;
  const d = Math.hypot(sx - clientX, sy - clientY);
  if (d < _bestDistSq) {
    _bestDistSq = d;
    _best = record;
  }
}

function beginScreenSearch(group: THREE.Object3D): boolean {
  if (!renderer) return false;
  _rect = renderer.domElement.getBoundingClientRect();
  group.updateMatrixWorld();
  camera.updateMatrixWorld();
  _best = null;
  // Nothing farther than the tap radius is returned.
  _bestDistSq = TAP_RADIUS_PX;
  return true;
}

/** The touch fallback: the visible quake nearest to a window point, within 30 px. */
export function quakeNearestToScreenPoint(clientX: number, clientY: number): QuakeRecord | null {
  if (!beginScreenSearch(quakeGroup)) return null;
  for (const rec of quakeRecords) {
    if (rec.baseOpacity === 0) continue;
    considerScreenPoint(rec, quakeMarkerCentre(rec, _centre), quakeGroup, clientX, clientY);
  }
  return _best as QuakeRecord | null;
}

export function volcanoNearestToScreenPoint(clientX: number, clientY: number): PickableVolcano | null {
  const source = volcanoPickSource();
  if (!source || !source.visible() || !beginScreenSearch(volcanoGroup)) return null;
  for (const v of source.active()) considerScreenPoint(v, v.pos, volcanoGroup, clientX, clientY);
  for (const v of source.dormant()) considerScreenPoint(v, v.pos, volcanoGroup, clientX, clientY);
  return _best as PickableVolcano | null;
}
