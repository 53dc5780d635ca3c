import { beforeEach, describe, expect, it, vi } from 'vitest';
import * as THREE from 'three';

const scene = vi.hoisted(() => ({}) as Record<string, unknown>);
vi.mock('../runtime/scene', async () => {
  const T = await import('three');
  Object.assign(scene, {
    camera: new T.PerspectiveCamera(50, 1.6, 0.1, 1000),
    controls: { target: new T.Vector3(), enabled: true, rotateSpeed: 0, update: vi.fn() },
    globe: new T.Group(),
    quakeGroup: new T.Group(),
    renderer: { domElement: { clientHeight: 900 } },
  });
  return scene;
});
vi.mock('../runtime/morph', () => ({ easeMorph: (x: number) => x * x * (3 - 2 * x), flatMorph: 0 }));

const rotation = await import('./rotation');
const camera = scene.camera as THREE.PerspectiveCamera;
const controls = scene.controls as { enabled: boolean; rotateSpeed: number; update: ReturnType<typeof vi.fn> };
const globe = scene.globe as THREE.Group;
const quakeGroup = scene.quakeGroup as THREE.Group;
const H = 900;

function placeCamera(x: number, y: number, z: number): void {
  camera.position.set(x, y, z);
  camera.lookAt(0, 0, 0);
  camera.updateMatrixWorld();
}

/** Window-pixel offset from the screen centre of a point in the globe's own frame. */
function screenOffset(local: THREE.Vector3): { x: number; y: number } {
  const p = local.clone().applyQuaternion(globe.quaternion).project(camera);
  return { x: (p.x * H * camera.aspect) / 2, y: (-p.y * H) / 2 };
}

function northOnScreen(): THREE.Vector3 {
  return new THREE.Vector3(0, 1, 0).applyQuaternion(globe.quaternion).transformDirection(camera.matrixWorldInverse);
}

function drag(dx: number, dy: number, steps = 10): void {
  rotation.beginRotateDrag(500, 400);
  for (let i = 1; i <= steps; i++) rotation.updateRotateDrag(500 + (dx * i) / steps, 400 + (dy * i) / steps);
  rotation.endRotateDrag();
}

beforeEach(() => {
  // Let any coasting from an earlier case die out, then start upright.
  for (let i = 0; i < 200; i++) rotation.updateRotateInertia();
  globe.quaternion.identity();
  quakeGroup.quaternion.identity();
  placeCamera(0, 0, 9);
});

describe('grab rotation', () => {
  it.each([
    ['right', 60, 0],
    ['down', 0, 45],
    ['diagonal', -40, -30],
  ])('keeps the grabbed point under the cursor (%s)', (_label, dx, dy) => {
    const grabbed = new THREE.Vector3(0, 0, 5);
    rotation.beginRotateDrag(500, 400);
    rotation.updateRotateDrag(500 + dx, 400 + dy);
    const moved = screenOffset(grabbed);
    // Exact to first order at the point facing the camera.
    expect(moved.x).toBeCloseTo(dx, -0.5);
    expect(moved.y).toBeCloseTo(dy, -0.5);
    rotation.endRotateDrag();
  });

  it('holds the orbit control off during the drag and gives it back after', () => {
    rotation.beginRotateDrag(10, 10);
    expect(controls.enabled).toBe(false);
    controls.update.mockClear();
    rotation.updateOrbitControls();
    expect(controls.update).not.toHaveBeenCalled();
    rotation.endRotateDrag();
    expect(controls.enabled).toBe(true);
    rotation.updateOrbitControls();
    expect(controls.update).toHaveBeenCalledOnce();
  });

  it('keeps north straight up on screen after any drag from an oblique view', () => {
    placeCamera(3, 6, 7);
    drag(130, -70);
    drag(-40, 210);
    const n = northOnScreen();
    expect(Math.abs(n.x)).toBeLessThan(1e-9);
    expect(n.y).toBeGreaterThan(0);
    expect(quakeGroup.quaternion.equals(globe.quaternion)).toBe(true);
  });

  it('never tips the pole below the horizon, while horizontal motion still turns the globe', () => {
    for (let i = 0; i < 20; i++) drag(0, 200);
    const north = new THREE.Vector3(0, 1, 0).applyQuaternion(globe.quaternion);
    expect(north.y).toBeGreaterThanOrEqual(0);
    const before = globe.quaternion.clone();
    drag(0, 200);
    expect(globe.quaternion.angleTo(before)).toBeLessThan(1e-6);
    drag(150, 200);
    expect(globe.quaternion.angleTo(before)).toBeGreaterThan(0.05);
    expect(new THREE.Vector3(0, 1, 0).applyQuaternion(globe.quaternion).y).toBeGreaterThanOrEqual(0);
  });

  it('coasts after release with the last move, even after holding still', () => {
    rotation.beginRotateDrag(0, 0);
    rotation.updateRotateDrag(10, 0);
    rotation.updateRotateDrag(10, 0);
    rotation.endRotateDrag();
    const released = globe.quaternion.clone();
    rotation.updateRotateInertia();
    const firstStep = globe.quaternion.angleTo(released);
    expect(firstStep).toBeGreaterThan(0);
    for (let i = 0; i < 200; i++) rotation.updateRotateInertia();
    // The whole coast is about 10 / 0.12 px worth of rotation.
    expect(globe.quaternion.angleTo(released) / firstStep).toBeCloseTo(1 / 0.12, 0);
  });
});

describe('levelNorth', () => {
  it('leaves the point facing the camera where it is and only rolls the grid', () => {
    placeCamera(0, 4, 16);
    const q = new THREE.Quaternion().setFromEuler(new THREE.Euler(0.4, 1.1, -0.7));
    const facing = camera.position.clone().normalize().multiplyScalar(5);
    const facingLocal = facing.clone().applyQuaternion(q.clone().invert());
    rotation.levelNorth(q);
    expect(facingLocal.applyQuaternion(q).distanceTo(facing)).toBeLessThan(1e-9);
    globe.quaternion.copy(q);
    expect(Math.abs(northOnScreen().x)).toBeLessThan(1e-9);
  });

  it('leaves the orientation alone when the pole faces the camera', () => {
    const q = new THREE.Quaternion().setFromAxisAngle(new THREE.Vector3(1, 0, 0), Math.PI / 2);
    const before = q.clone();
    rotation.levelNorth(q);
    expect(q.equals(before)).toBe(true);
  });
});

describe('orbit control rotate speed', () => {
  it('follows the zoom on the globe and switches to the pivot speed for the camera tool', () => {
    placeCamera(0, 0, 14);
    rotation.updateGrabRotateSpeed();
    expect(controls.rotateSpeed).toBeCloseTo((9 * Math.tan((25 * Math.PI) / 180)) / (5 * Math.PI), 12);
    rotation.setPivotOrbit(true);
    rotation.updateGrabRotateSpeed();
    expect(controls.rotateSpeed).toBe(0.55);
    rotation.setPivotOrbit(false);
  });
});
