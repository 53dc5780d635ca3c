import * as THREE from 'three';
import { describe, expect, it } from 'vitest';
import { frameNeedsDrawing, requestDrawing } from './drawnState';

function makeWorld() {
  const scene = new THREE.Scene();
  const camera = new THREE.PerspectiveCamera(45, 1.6, 0.1, 100);
  camera.position.set(0, 0, 20);
  const sphere = new THREE.Mesh(new THREE.SphereGeometry(5, 8, 8), new THREE.MeshBasicMaterial({ transparent: true, opacity: 0.5 }));
  const shader = new THREE.ShaderMaterial({ uniforms: { clock: { value: 0 }, tint: { value: new THREE.Color(1, 0, 0) }, offset: { value: new THREE.Vector3() } } });
  const markers = new THREE.Mesh(new THREE.BufferGeometry(), shader);
  markers.geometry.setAttribute('position', new THREE.BufferAttribute(new Float32Array(9), 3));
  const group = new THREE.Group();
  group.add(sphere, markers);
  scene.add(group);
  let size = { x: 1024, y: 640 };
  const renderer = { getDrawingBufferSize: (v: THREE.Vector2) => v.set(size.x, size.y) } as unknown as THREE.WebGLRenderer;
  const needsDrawing = () => frameNeedsDrawing(scene, camera, renderer, new THREE.Vector2());
  return { scene, camera, sphere, shader, markers, group, needsDrawing, resize: (x: number, y: number) => (size = { x, y }) };
}

type World = ReturnType<typeof makeWorld>;

describe('frameNeedsDrawing', () => {
  it('draws the first frame, then not again while nothing the renderer reads has changed', () => {
    const world = makeWorld();
    world.needsDrawing();
    expect(world.needsDrawing()).toBe(false);
    expect(world.needsDrawing()).toBe(false);
  });

  it.each<[string, (w: World) => void]>([
    ['the camera moves', (w) => w.camera.position.set(0, 1, 20)],
    ['the camera zooms its lens', (w) => { w.camera.fov = 30; w.camera.updateProjectionMatrix(); }],
    ['a group turns', (w) => w.group.rotateY(0.01)],
    ['an object is hidden', (w) => (w.sphere.visible = false)],
    ['an object is added', (w) => w.group.add(new THREE.Object3D())],
    ['a material fades', (w) => (w.sphere.material.opacity = 0.4)],
    ['a material gets a texture', (w) => (w.sphere.material.map = new THREE.DataTexture(new Uint8Array(4), 1, 1))],
    ['a uniform number moves', (w) => (w.shader.uniforms.clock.value = 0.25)],
    ['a uniform colour changes', (w) => (w.shader.uniforms.tint.value as THREE.Color).setRGB(0, 1, 0)],
    ['a uniform vector changes', (w) => (w.shader.uniforms.offset.value as THREE.Vector3).setX(1)],
    ['vertex data is marked for upload', (w) => (w.markers.geometry.attributes.position.needsUpdate = true)],
    ['vertex data is replaced by data of the same size', (w) => w.markers.geometry.setAttribute('position', new THREE.BufferAttribute(new Float32Array(9), 3))],
    ['the draw range shrinks', (w) => w.markers.geometry.setDrawRange(0, 1)],
    ['the drawing size changes', (w) => w.resize(800, 600)],
  ])('draws again when %s, and only once', (_name, change) => {
    const world = makeWorld();
    world.needsDrawing();
    world.needsDrawing();
    change(world);
    expect(world.needsDrawing()).toBe(true);
    expect(world.needsDrawing()).toBe(false);
  });

  it('draws on request, for what no record can see (a cleared canvas)', () => {
    const world = makeWorld();
    world.needsDrawing();
    world.needsDrawing();
    requestDrawing();
    expect(world.needsDrawing()).toBe(true);
    expect(world.needsDrawing()).toBe(false);
  });

  it('ignores what happens inside a hidden object', () => {
    const world = makeWorld();
    world.sphere.visible = false;
    world.needsDrawing();
    world.needsDrawing();
    world.sphere.material.opacity = 0.1;
    expect(world.needsDrawing()).toBe(false);
  });
});
