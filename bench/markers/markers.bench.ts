// A month of worldwide quakes (10,000 markers): the instanced layer (one quad instanced per quake, four small
// buffers) against one mesh per marker, for the rebuild every load and slider move pays and for the facing pass
// every frame pays. CPU side only; the instanced layer also saves 9,999 draw calls per frame, which Node cannot
// show. Run: npx vitest bench --run bench/markers/markers.bench.ts
import * as THREE from 'three';
import { bench, describe, vi } from 'vitest';
import type { QuakeFeature } from '../../viewer/quakes/quakeFeature';

Object.assign(globalThis, { document: { getElementById: () => null } });

vi.mock('../../viewer/runtime/scene', async () => {
  const T = await import('three');
  const camera = new T.PerspectiveCamera(50, 1.5, 0.1, 1000);
  camera.position.set(0, 4, 16);
  return {
    camera,
    quakeGroup: new T.Group(),
    pulseGroup: new T.Group(),
    controls: undefined,
    coreMesh: undefined,
    innerCoreMesh: undefined,
    prismEdges: undefined,
    prismMesh: undefined,
  };
});
vi.mock('../../viewer/camera/callout', () => ({ dismissPinnedQuake: () => undefined }));
vi.mock('../../viewer/camera/flights', () => ({ focusOnQuake: () => undefined }));
vi.mock('../../viewer/camera/rig', () => ({
  applyZoomRails: () => undefined,
  BASE_MIN_DISTANCE: 5.3924,
  baseZoomRailMin: () => 5.3924,
  computeMaxZoomOutDistance: () => 40,
}));
vi.mock('../../viewer/ui/i18n', () => ({ t: (key: string) => key, getCurrentLang: () => 'en' }));
vi.mock('../../viewer/quakes/stats', () => ({ updateStats: () => undefined }));

const { addQuakeLayer, clearQuakes, updateQuakeFacing } = await import('../../viewer/quakes/markers');
const { depthColor } = await import('../../viewer/quakes/depthColor');
const { magRadius } = await import('../../viewer/quakes/quakeSizing');
const { latLonDepthToVector3 } = await import('../../viewer/runtime/geoVectors');
const { camera } = await import('../../viewer/runtime/scene');

let seed = 7;
function rand(): number {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return seed / 2147483648;
}

// A past month: no fresh quakes, so every marker has a connector, as in the common case.
const month: QuakeFeature[] = Array.from({ length: 10_000 }, (_, i) => ({
  type: 'Feature',
  id: 'q' + i,
  properties: { mag: rand() * 7, time: 1_500_000_000_000 + i * 1000 },
  geometry: { type: 'Point', coordinates: [rand() * 360 - 180, rand() * 160 - 80, rand() * 700] },
}));

const sphere = new THREE.SphereGeometry(1, 8, 6);
function buildPerMarker(group: THREE.Group): THREE.Mesh<THREE.SphereGeometry, THREE.MeshBasicMaterial>[] {
  return month.map((f) => {
    const [lon, lat, depth] = f.geometry.coordinates;
    const c = depthColor(depth);
    const mesh = new THREE.Mesh(sphere, new THREE.MeshBasicMaterial({ color: new THREE.Color(c.r, c.g, c.b), transparent: true }));
    mesh.position.copy(latLonDepthToVector3(lat, lon, depth));
    mesh.scale.setScalar(magRadius(f.properties.mag));
    group.add(mesh);
    return mesh;
  });
}

const _n = new THREE.Vector3();
const _v = new THREE.Vector3();
function facePerMarker(meshes: THREE.Mesh<THREE.SphereGeometry, THREE.MeshBasicMaterial>[]): void {
  for (const mesh of meshes) {
    mesh.updateMatrixWorld();
    _n.setFromMatrixPosition(mesh.matrixWorld);
    _v.subVectors(camera.position, _n).normalize();
    const facing = _n.normalize().dot(_v);
    const b = 0.1 + 0.9 * Math.min(1, Math.max(0, (facing + 0.12) / 0.24));
    mesh.material.opacity = 0.9 * b;
    mesh.material.color.setScalar(b);
  }
}

describe('rebuild a month of markers', () => {
  bench('instanced layer', () => {
    clearQuakes();
    addQuakeLayer(month, 0.9, 0.35);
  });
  bench('one mesh per marker', () => {
    const group = new THREE.Group();
    buildPerMarker(group).forEach((m) => m.material.dispose());
  });
});

describe('facing pass over a month of markers', () => {
  const meshes = buildPerMarker(new THREE.Group());
  bench(
    'instanced layer',
    () => {
      updateQuakeFacing();
    },
    {
      setup: () => {
        clearQuakes();
        addQuakeLayer(month, 0.9, 0.35);
      },
    },
  );
  bench('one mesh per marker', () => facePerMarker(meshes));
});
