import { beforeEach, describe, expect, it, vi } from 'vitest';
import * as THREE from 'three';

const scene = vi.hoisted(() => ({}) as Record<string, unknown>);
vi.mock('../runtime/scene', async () => {
  const T = await import('three');
  Object.assign(scene, {
    camera: new T.PerspectiveCamera(50, 1.6, 0.1, 1000),
    controls: { target: new T.Vector3(), enabled: true },
    globe: new T.Group(),
    quakeGroup: new T.Group(),
  });
  return scene;
});
vi.mock('../runtime/morph', () => ({ easeMorph: (x: number) => x * x * (3 - 2 * x) }));

const { beginCameraFlight, isCameraFlightActive, startGlobeFlight, updateCameraFlight, updateGlobeFlight } = await import(
  './cameraFlight'
);
const camera = scene.camera as THREE.PerspectiveCamera;
const controls = scene.controls as { target: THREE.Vector3; enabled: boolean };
const globe = scene.globe as THREE.Group;
const quakeGroup = scene.quakeGroup as THREE.Group;

const fixed = (v: THREE.Vector3) => () => v;

function runFlight(frames: number, dt: number, onFrame?: () => void): void {
  for (let i = 0; i < frames; i++) {
    updateCameraFlight(dt);
    updateGlobeFlight(dt);
    onFrame?.();
  }
}

beforeEach(() => {
  camera.position.set(0, 0, 10);
  controls.target.set(0, 0, 0);
  controls.enabled = true;
  globe.quaternion.identity();
  quakeGroup.quaternion.identity();
  runFlight(30, 0.1);
});

describe('camera flight', () => {
  it('swings around the planet between opposite sides, never through it, with input off until it lands', () => {
    camera.position.set(0, 0, 8);
    beginCameraFlight(fixed(new THREE.Vector3()), fixed(new THREE.Vector3(0, 0, -12)));
    expect(controls.enabled).toBe(false);
    let closest = Infinity;
    let prevDist = 8;
    runFlight(18, 0.05, () => {
      const d = camera.position.length();
      closest = Math.min(closest, d);
      // The range blends monotonically from one end to the other.
      expect(d).toBeGreaterThanOrEqual(prevDist - 1e-9);
      prevDist = d;
    });
    expect(closest).toBeGreaterThanOrEqual(8 - 1e-9);
    expect(camera.position.distanceTo(new THREE.Vector3(0, 0, -12))).toBeLessThan(1e-9);
    expect(controls.enabled).toBe(true);
    expect(isCameraFlightActive()).toBe(false);
  });

  it('moves the target along and eases in and out over 0.9 s', () => {
    beginCameraFlight(fixed(new THREE.Vector3(2, 0, 0)), (t) => t.clone().add(new THREE.Vector3(0, 0, 10)));
    updateCameraFlight(0.45);
    // Halfway in time is halfway in the smoothstep.
    expect(controls.target.x).toBeCloseTo(1, 12);
    updateCameraFlight(0.449);
    expect(isCameraFlightActive()).toBe(true);
    updateCameraFlight(0.001);
    expect(isCameraFlightActive()).toBe(false);
    expect(camera.position.toArray()).toEqual([2, 0, 10]);
  });

  it('continues smoothly from the current pose when a second flight replaces the first', () => {
    beginCameraFlight(fixed(new THREE.Vector3()), fixed(new THREE.Vector3(10, 0, 0)));
    runFlight(9, 0.05);
    const mid = camera.position.clone();
    beginCameraFlight(fixed(new THREE.Vector3()), fixed(new THREE.Vector3(0, 10, 0)));
    updateCameraFlight(0.001);
    expect(camera.position.distanceTo(mid)).toBeLessThan(1e-3);
    runFlight(20, 0.05);
    expect(camera.position.distanceTo(new THREE.Vector3(0, 10, 0))).toBeLessThan(1e-9);
  });

  it('ends exactly on a destination that keeps moving', () => {
    const moving = new THREE.Vector3(3, 0, 0);
    beginCameraFlight(
      () => moving,
      (t) => t.clone().multiplyScalar(3),
    );
    // A surface point on a turning globe: it moves before every frame of the flight.
    let frames = 0;
    while (isCameraFlightActive() && frames++ < 100) {
      moving.applyAxisAngle(new THREE.Vector3(0, 1, 0), 0.05);
      updateCameraFlight(0.1);
    }
    const landed = moving;
    expect(isCameraFlightActive()).toBe(false);
    expect(controls.target.distanceTo(landed)).toBeLessThan(1e-9);
    expect(camera.position.distanceTo(landed.clone().multiplyScalar(3))).toBeLessThan(1e-9);
  });
});

describe('globe flight', () => {
  it('turns the short way round and keeps the quake group in step', () => {
    const target = new THREE.Quaternion().setFromAxisAngle(new THREE.Vector3(0, 1, 0), Math.PI / 2);
    // The same rotation written with the opposite sign: the long way if taken literally.
    const negated = new THREE.Quaternion(-target.x, -target.y, -target.z, -target.w);
    startGlobeFlight(negated);
    updateGlobeFlight(0.45);
    expect(2 * Math.acos(Math.min(1, Math.abs(globe.quaternion.w)))).toBeCloseTo(Math.PI / 4, 9);
    expect(quakeGroup.quaternion.equals(globe.quaternion)).toBe(true);
    updateGlobeFlight(0.45);
    expect(Math.abs(globe.quaternion.dot(target))).toBeCloseTo(1, 12);
    expect(quakeGroup.quaternion.equals(globe.quaternion)).toBe(true);
  });

  it('overrides any other change of orientation until it ends', () => {
    startGlobeFlight(new THREE.Quaternion());
    globe.rotateY(1);
    updateGlobeFlight(0.9);
    expect(globe.quaternion.angleTo(new THREE.Quaternion())).toBeLessThan(1e-9);
  });
});
