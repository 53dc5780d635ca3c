// The two scripted motions every feature uses: the camera flight, which moves camera and orbit target
// together, and the globe flight, which turns the globe instead. Both last 0.9 s, smoothstep-eased.
import * as THREE from 'three';
import { easeMorph } from '../runtime/morph';
import { camera, controls, globe, quakeGroup } from '../runtime/scene';

export const CAMERA_FLIGHT_SECONDS = 0.9;

export type FlightTargetFn = () => THREE.Vector3;
export type FlightPosFn = (target: THREE.Vector3) => THREE.Vector3;

interface CameraFlight {
  active: boolean;
  elapsed: number;
  fromPos: THREE.Vector3;
  fromTarget: THREE.Vector3;
  toTargetFn: FlightTargetFn;
  toPosFn: FlightPosFn;
}

const ORIGIN = new THREE.Vector3();
const _cameraFlight: CameraFlight = {
  active: false,
  elapsed: 0,
  fromPos: new THREE.Vector3(),
  fromTarget: new THREE.Vector3(),
  toTargetFn: () => ORIGIN,
  toPosFn: () => ORIGIN,
};

const _globeFlight = {
  active: false,
  elapsed: 0,
  fromQ: new THREE.Quaternion(),
  toQ: new THREE.Quaternion(),
};

// Scratch objects reused every frame of a flight.
const _destTarget = new THREE.Vector3();
const _destPos = new THREE.Vector3();
const _target = new THREE.Vector3();
const _fromOff = new THREE.Vector3();
const _toOff = new THREE.Vector3();
const _d0 = new THREE.Vector3();
const _d1 = new THREE.Vector3();
const _arc = new THREE.Quaternion();
const _partial = new THREE.Quaternion();

/**
 * Starts a camera flight toward a destination that may move: both functions are re-read every frame, the
 * position function receiving the freshly read target. Replaces any running flight; input is off meanwhile.
 */
export function beginCameraFlight(toTargetFn: FlightTargetFn, toPosFn: FlightPosFn): void {
  if (!controls) return;
  _cameraFlight.active = true;
  _cameraFlight.elapsed = 0;
  _cameraFlight.fromPos.copy(camera.position);
  _cameraFlight.fromTarget.copy(controls.target);
  _cameraFlight.toTargetFn = toTargetFn;
  _cameraFlight.toPosFn = toPosFn;
  controls.enabled = false;
}

export function isCameraFlightActive(): boolean {
  return _cameraFlight.active;
}

export function updateCameraFlight(deltaSeconds: number): void {
  const f = _cameraFlight;
  if (!f.active || !controls) return;
  f.elapsed += deltaSeconds;
  const raw = Math.min(1, f.elapsed / CAMERA_FLIGHT_SECONDS);
  const k = easeMorph(raw);
  _destTarget.copy(f.toTargetFn());
  _destPos.copy(f.toPosFn(_destTarget));
  _target.lerpVectors(f.fromTarget, _destTarget, k);
  // The camera orbits rather than slides, so it never passes through the planet.
  _fromOff.subVectors(f.fromPos, f.fromTarget);
  _toOff.subVectors(_destPos, _destTarget);
  const fromLen = _fromOff.length() || 1e-6;
  const toLen = _toOff.length() || 1e-6;
  _d0.copy(_fromOff).divideScalar(fromLen);
  _d1.copy(_toOff).divideScalar(toLen);
  // A degenerate end (camera on its target) takes the other end's direction, so the flight does not spin.
  if (_d0.lengthSq() < 0.5) _d0.copy(_d1);
  if (_d1.lengthSq() < 0.5) _d1.copy(_d0);
  if (_d0.lengthSq() < 0.5) {
    _d0.set(0, 0, 1);
    _d1.set(0, 0, 1);
  }
  // three.js picks a perpendicular axis for exactly opposite directions.
  _arc.setFromUnitVectors(_d0, _d1);
  _partial.identity().slerp(_arc, k);
  _d0.applyQuaternion(_partial).multiplyScalar(fromLen + (toLen - fromLen) * k);
  controls.target.copy(_target);
  camera.position.copy(_target).add(_d0);
  if (raw >= 1) {
    f.active = false;
    controls.enabled = true;
  }
}

/** Turns the globe to `toQ` over 0.9 s, the short way round; replaces any running globe flight. */
export function startGlobeFlight(toQ: THREE.Quaternion): void {
  _globeFlight.active = true;
  _globeFlight.elapsed = 0;
  _globeFlight.fromQ.copy(globe.quaternion);
  _globeFlight.toQ.copy(toQ);
  // q and −q are the same rotation; the negated one is the short way.
  if (_globeFlight.fromQ.dot(_globeFlight.toQ) < 0) {
    const q = _globeFlight.toQ;
    q.set(-q.x, -q.y, -q.z, -q.w);
  }
}

export function isGlobeFlightActive(): boolean {
  return _globeFlight.active;
}

export function updateGlobeFlight(deltaSeconds: number): void {
  const f = _globeFlight;
  if (!f.active) return;
  f.elapsed += deltaSeconds;
  const raw = Math.min(1, f.elapsed / CAMERA_FLIGHT_SECONDS);
  globe.quaternion.slerpQuaternions(f.fromQ, f.toQ, easeMorph(raw));
  quakeGroup.quaternion.copy(globe.quaternion);
  if (raw >= 1) f.active = false;
}
