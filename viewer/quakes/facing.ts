// Far-side brightness, shared by markers, connectors and beams: full brightness facing the camera, the
// far-side floor facing away, with a soft band across the horizon.
import * as THREE from 'three';

const HORIZON_BAND = 0.12;

function smoothstep(edge0: number, edge1: number, x: number): number {
  const t = Math.min(1, Math.max(0, (x - edge0) / (edge1 - edge0)));
  return t * t * (3 - 2 * t);
}

const _mapNormal = new THREE.Vector3();
const _toCamera = new THREE.Vector3();

/**
 * Outward normal at world point `at` (the globe's centre is the world origin), blended toward the map's face
 * normal by the eased morph `m`. Writes into `out`.
 */
export function outwardNormal(at: THREE.Vector3, groupQuaternion: THREE.Quaternion, m: number, out: THREE.Vector3): THREE.Vector3 {
  out.copy(at).normalize();
  if (m > 0) {
    _mapNormal.set(0, 0, 1).applyQuaternion(groupQuaternion);
    out.lerp(_mapNormal, m).normalize();
  }
  return out;
}

/** Brightness for a surface of normal `normal` seen from `cameraPos` at world point `from`. */
export function facingBrightness(normal: THREE.Vector3, from: THREE.Vector3, cameraPos: THREE.Vector3, backMin: number): number {
  _toCamera.subVectors(cameraPos, from).normalize();
  const facing = normal.dot(_toCamera);
  return backMin + smoothstep(-HORIZON_BAND, HORIZON_BAND, facing) * (1 - backMin);
}
