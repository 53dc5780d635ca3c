// The benchmarks' page: the real viewer, booted as usual, with the modules the benchmarks time put in
// reach of page.evaluate. Every timed frame ends with a one-pixel read, so the GPU work is in the time.
import * as THREE from 'three';
import '../../viewer/main';
import '../range/rangeHooks';
import { buildQuakes, clearQuakes, computeQuakeVisualScale, setQuakeDepthLinesVisible, updateQuakeFacing } from '../../viewer/quakes/markers';
import type { QuakeFeature } from '../../viewer/quakes/quakeFeature';
import { depthColor } from '../../viewer/quakes/depthColor';
import { magRadius } from '../../viewer/quakes/quakeSizing';
import { latLonDepthToVector3 } from '../../viewer/runtime/geoVectors';
import { COAST_LEVELS, coastLevelShown, updateCoastlineLOD } from '../../viewer/runtime/coastlines';
import { flatMode, isMorphAnimating, setFlatMode, updateFlatMorph } from '../../viewer/runtime/morph';
import { EARTH_RADIUS } from '../../viewer/runtime/projection';
import { camera, quakeGroup, renderer, renderScene } from '../../viewer/runtime/scene';

const FRAME_SECONDS = 1 / 60;
const _pixel = new Uint8Array(4);

function finishGpu(): void {
  const gl = renderer?.getContext();
  gl?.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, _pixel);
}

/** Milliseconds of each of `frames` frames, after one untimed frame (shader compile, first upload). */
function timeFrames(frames: number, update: () => void): number[] {
  update();
  renderScene();
  finishGpu();
  const times: number[] = [];
  for (let i = 0; i < frames; i++) {
    const t0 = performance.now();
    update();
    renderScene();
    finishGpu();
    times.push(performance.now() - t0);
  }
  return times;
}

/** A past month's worth of quakes (none fresh, so no beams or pulse rings), the same for the same count. */
function syntheticQuakes(count: number): QuakeFeature[] {
  let seed = 7;
  const rand = (): number => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed / 2147483648;
  };
  return Array.from({ length: count }, (_, i) => ({
    type: 'Feature',
    id: 'q' + i,
    properties: { mag: 2.5 + rand() * 4.5, time: 1_500_000_000_000 + i * 1000 },
    geometry: { type: 'Point', coordinates: [rand() * 360 - 180, rand() * 160 - 80, rand() * 700] },
  }));
}

/** The page with no markers at all: what both marker paths add to. */
function emptyFrames(frames: number): number[] {
  clearQuakes();
  return timeFrames(frames, () => undefined);
}

function instancedMarkerFrames(count: number, frames: number): number[] {
  buildQuakes(syntheticQuakes(count));
  // Markers only: the one-mesh-per-marker side draws no depth connectors either.
  setQuakeDepthLinesVisible(false);
  const times = timeFrames(frames, updateQuakeFacing);
  clearQuakes();
  return times;
}

type MarkerMesh = THREE.Mesh<THREE.CircleGeometry, THREE.MeshBasicMaterial>;

/**
 * The same markers drawn the straightforward way: one camera-facing disc mesh with its own material per
 * quake, and a facing pass that turns, dims and fades each mesh.
 */
function perMeshMarkerFrames(count: number, frames: number): number[] {
  clearQuakes();
  const disc = new THREE.CircleGeometry(1, 16);
  const visualScale = computeQuakeVisualScale();
  const meshes: MarkerMesh[] = syntheticQuakes(count).map((f) => {
    const [lon, lat, depth] = f.geometry.coordinates;
    const rgb = depthColor(depth);
    const mesh = new THREE.Mesh(disc, new THREE.MeshBasicMaterial({ color: new THREE.Color(rgb.r, rgb.g, rgb.b), transparent: true }));
    mesh.position.copy(latLonDepthToVector3(lat, lon, depth));
    mesh.scale.setScalar(magRadius(f.properties.mag) * visualScale);
    mesh.userData.baseColor = mesh.material.color.clone();
    quakeGroup.add(mesh);
    return mesh;
  });
  const world = new THREE.Vector3();
  const toCamera = new THREE.Vector3();
  const facePass = (): void => {
    quakeGroup.updateMatrixWorld();
    for (const mesh of meshes) {
      world.setFromMatrixPosition(mesh.matrixWorld);
      toCamera.subVectors(camera.position, world).normalize();
      const facing = world.normalize().dot(toCamera);
      const brightness = 0.1 + 0.9 * Math.min(1, Math.max(0, (facing + 0.12) / 0.24));
      mesh.quaternion.copy(camera.quaternion);
      mesh.material.color.copy(mesh.userData.baseColor as THREE.Color).multiplyScalar(brightness);
      mesh.material.opacity = 0.9 * brightness;
    }
  };
  const times = timeFrames(frames, facePass);
  for (const mesh of meshes) {
    quakeGroup.remove(mesh);
    mesh.material.dispose();
  }
  disc.dispose();
  return times;
}

/** Puts the camera at an altitude (in globe radii) and lets the level-of-detail pass settle there. */
function placeCamera(altitude: number): { finestState: string; shown: number } {
  camera.position.setLength(EARTH_RADIUS * (1 + altitude));
  camera.updateMatrixWorld();
  updateCoastlineLOD();
  return { finestState: COAST_LEVELS[COAST_LEVELS.length - 1].state, shown: coastLevelShown() };
}

interface MorphFrames {
  /** The morph driver alone, per animated frame. */
  morphPass: number[];
  /** Morph driver plus render, per animated frame. */
  frame: number[];
}

/** Runs the globe-to-map morph and back `rounds` times at a fixed 60 Hz step, timing every frame. */
function morphFrames(rounds: number): MorphFrames {
  const result: MorphFrames = { morphPass: [], frame: [] };
  for (let i = 0; i < rounds * 2; i++) {
    setFlatMode(!flatMode);
    while (isMorphAnimating()) {
      const t0 = performance.now();
      updateFlatMorph(FRAME_SECONDS);
      const t1 = performance.now();
      renderScene();
      finishGpu();
      result.morphPass.push(t1 - t0);
      result.frame.push(performance.now() - t0);
    }
  }
  return result;
}

function settledFrames(frames: number): MorphFrames {
  const morphPass: number[] = [];
  const frame = timeFrames(frames, () => {
    const t0 = performance.now();
    updateFlatMorph(FRAME_SECONDS);
    morphPass.push(performance.now() - t0);
  });
  return { morphPass: morphPass.slice(1), frame };
}

const benchApi = {
  emptyFrames,
  instancedMarkerFrames,
  perMeshMarkerFrames,
  placeCamera,
  morphFrames,
  settledFrames,
  finestCoastLevel: COAST_LEVELS.length - 1,
};
export type OrvalisBench = typeof benchApi;

declare global {
  interface Window {
    orvalisBench?: OrvalisBench;
  }
}
window.orvalisBench = benchApi;
