// Grab rotation: with the Rotate tool a drag turns the globe itself, at the rate that keeps the grabbed point
// under the cursor, north kept up on screen, never tipped over the poles, coasting to a stop after release.
import * as THREE from 'three';
import { easeMorph, flatMorph } from '../runtime/morph';
import { prefersReducedMotion } from '../runtime/motionPreference';
import { camera, controls, globe, quakeGroup, renderer } from '../runtime/scene';
import { FALLBACK_GRAB_RATE, decayInertia, grabRate, inertiaActive, orbitRotateSpeed, type Velocity } from './grabRate';

let rotateDragActive = false;
let _rotateLastX = 0;
let _rotateLastY = 0;
const _rotVel: Velocity = { x: 0, y: 0 };
let _pivotOrbit = false;

const WORLD_Y = new THREE.Vector3(0, 1, 0);
const _yaw = new THREE.Quaternion();
const _pitch = new THREE.Quaternion();
const _roll = new THREE.Quaternion();
const _afterYaw = new THREE.Quaternion();
const _viewDir = new THREE.Vector3();
const _pitchAxis = new THREE.Vector3();
const _north = new THREE.Vector3();
const _toCentre = new THREE.Vector3();
const _up = new THREE.Vector3();
const _cross = new THREE.Vector3();

export function isRotateDragActive(): boolean {
  return rotateDragActive;
}

/** The camera tool orbits a surface pivot, which is not a grab of the globe: it gets its own orbit speed. */
export function setPivotOrbit(on: boolean): void {
  _pivotOrbit = on;
}

/** Radians of globe rotation per pixel of drag, recomputed every step so it follows every kind of zoom. */
export function rotateSensitivity(): number {
  if (!renderer) return FALLBACK_GRAB_RATE;
  return grabRate(camera.position.length(), camera.fov, renderer.domElement.clientHeight, easeMorph(flatMorph));
}

/**
 * Rolls `q` in place about the camera-to-centre axis so the globe's north points straight up on screen. A
 * roll about the viewing axis leaves the point facing the camera where it is; it only straightens the grid.
 */
export function levelNorth(q: THREE.Quaternion): THREE.Quaternion {
  _toCentre.copy(camera.position).negate().normalize();
  _north.copy(WORLD_Y).applyQuaternion(q);
  _up.copy(camera.up);
  _north.addScaledVector(_toCentre, -_north.dot(_toCentre));
  _up.addScaledVector(_toCentre, -_up.dot(_toCentre));
  // With the pole pointing (almost) at or away from the camera, "up" is undefined.
  if (_north.lengthSq() < 1e-6 || _up.lengthSq() < 1e-6) return q;
  const angle = Math.atan2(_cross.crossVectors(_north, _up).dot(_toCentre), _north.dot(_up));
  _roll.setFromAxisAngle(_toCentre, angle);
  return q.premultiply(_roll);
}

function applyRotationStep(dx: number, dy: number): void {
  const s = rotateSensitivity();
  // Yaw about the globe's own polar axis, so a horizontal drag turns the Earth on its axis.
  _yaw.setFromAxisAngle(WORLD_Y, dx * s);
  globe.quaternion.multiply(_yaw);
  _afterYaw.copy(globe.quaternion);
  // Pitch about the camera's horizontal right vector, in the world frame: toward or away from the viewer.
  camera.getWorldDirection(_viewDir);
  _pitchAxis.crossVectors(_viewDir, WORLD_Y);
  if (_pitchAxis.lengthSq() < 1e-12) _pitchAxis.set(1, 0, 0);
  else _pitchAxis.normalize();
  _pitch.setFromAxisAngle(_pitchAxis, dy * s);
  globe.quaternion.premultiply(_pitch);
  // Pole guard: the north axis may not dip below the world horizontal; the yaw of this step stays.
  _north.copy(WORLD_Y).applyQuaternion(globe.quaternion);
  if (_north.y < 0) globe.quaternion.copy(_afterYaw);
  levelNorth(globe.quaternion);
  quakeGroup.quaternion.copy(globe.quaternion);
}

export function beginRotateDrag(clientX: number, clientY: number): void {
  if (!controls || rotateDragActive) return;
  _rotateLastX = clientX;
  _rotateLastY = clientY;
  _rotVel.x = 0;
  _rotVel.y = 0;
  rotateDragActive = true;
  controls.enabled = false;
}

export function updateRotateDrag(clientX: number, clientY: number): void {
  if (!rotateDragActive) return;
  const dx = clientX - _rotateLastX;
  const dy = clientY - _rotateLastY;
  _rotateLastX = clientX;
  _rotateLastY = clientY;
  if (dx === 0 && dy === 0) return;
  _rotVel.x = dx;
  _rotVel.y = dy;
  applyRotationStep(dx, dy);
}

/** Ends the drag; the last non-zero move keeps coasting, also after the pointer was held still. */
export function endRotateDrag(): void {
  if (!rotateDragActive) return;
  rotateDragActive = false;
  if (controls) controls.enabled = true;
}

/** Ends the drag without any coasting, for a gesture that turns into something else. */
export function cancelRotateDrag(): void {
  _rotVel.x = 0;
  _rotVel.y = 0;
  endRotateDrag();
}

/** Per frame: coasting after a release, decaying per frame (not per second). */
export function updateRotateInertia(): void {
  if (rotateDragActive || !inertiaActive(_rotVel)) return;
  // With less motion asked for, a released globe stops where the hand left it.
  if (prefersReducedMotion()) {
    _rotVel.x = 0;
    _rotVel.y = 0;
    return;
  }
  applyRotationStep(_rotVel.x, _rotVel.y);
  decayInertia(_rotVel);
}

/** Per frame: the orbit control's rotate speed follows the same 1:1 rule as the grab, in its own units. */
export function updateGrabRotateSpeed(): void {
  if (!controls) return;
  controls.rotateSpeed = orbitRotateSpeed(camera.position.length(), camera.fov, easeMorph(flatMorph), _pivotOrbit);
}

/**
 * Per frame, near the end: the orbit control's update is skipped during a grab, since it re-aims the camera
 * at its target even with input off and would fight the hand-made rotation.
 */
export function updateOrbitControls(): void {
  if (!controls || rotateDragActive) return;
  // Damping lets a zoom or pan coast on after the input; with less motion asked for, it stops with it.
  controls.enableDamping = !prefersReducedMotion();
  controls.update();
}
