// The benchmarks' page: the real viewer, booted as usual, with the modules the benchmarks time put in
// reach of page.evaluate. Every timed frame ends with a one-pixel read, so the GPU work is in the time.
import type * as THREE from 'three';
import '../../viewer/main';
import '../range/rangeHooks';
import { checkHover } from '../../viewer/camera/hover';
import { buildQuakes, clearQuakes, setQuakeDepthLinesVisible, updateQuakeFacing } from '../../viewer/quakes/markers';
import type { QuakeFeature } from '../../viewer/quakes/quakeFeature';
import { frameSteps, type FrameStep } from '../../viewer/runtime/frameLoop';
import { setHeatFlowVisible } from '../../viewer/layers/heatFlow';
import { drawGraceYear, loadGraceFrames, setGraceSkinVisible } from '../../viewer/layers/massChange';
import { loadSlabLayer, setSlabsVisible } from '../../viewer/layers/slabs';
import { COAST_LEVELS, coastLevelShown, updateCoastlineLOD } from '../../viewer/runtime/coastlines';
import { flatMode, isMorphAnimating, setFlatMode, updateFlatMorph } from '../../viewer/runtime/morph';
import { EARTH_RADIUS } from '../../viewer/runtime/projection';
import { camera, heatFlowGroup, massChangeGroup, mouse, quakeGroup, renderer, renderScene, slabGroup } from '../../viewer/runtime/scene';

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

/**
 * A past month's worth of quakes (none fresh, so no beams or pulse rings), the same for the same count.
 * Math.imul keeps the generator in 32-bit integers: a plain product overflows 2^53 and the sequence wraps.
 */
export function syntheticQuakes(count: number): QuakeFeature[] {
  let seed = 7;
  const rand = (): number => {
    seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
    return seed / 4294967296;
  };
  return Array.from({ length: count }, (_, i) => ({
    type: 'Feature',
    id: 'q' + i,
    properties: { mag: 2.5 + rand() * 4.5, time: 1_500_000_000_000 + i * 1000 },
    geometry: { type: 'Point', coordinates: [rand() * 360 - 180, rand() * 160 - 80, rand() * 700] },
  }));
}

/** Bytes handed to the GPU (buffer and texture uploads) since the counter was installed or last read. */
const _uploads = { bytes: 0, installed: false };

function byteSize(data: unknown, elementCount?: number): number {
  if (typeof data === 'number') return data;
  if (ArrayBuffer.isView(data)) {
    const perElement = 'BYTES_PER_ELEMENT' in data ? (data as unknown as { BYTES_PER_ELEMENT: number }).BYTES_PER_ELEMENT : 1;
    return elementCount !== undefined && elementCount > 0 ? elementCount * perElement : data.byteLength;
  }
  if (data instanceof ArrayBuffer) return data.byteLength;
  return 0;
}

function countUploads(): void {
  if (_uploads.installed || !renderer) return;
  _uploads.installed = true;
  const gl = renderer.getContext() as WebGL2RenderingContext;
  const bufferData = gl.bufferData.bind(gl) as (...a: unknown[]) => void;
  const bufferSubData = gl.bufferSubData.bind(gl) as (...a: unknown[]) => void;
  const texSubImage2D = gl.texSubImage2D.bind(gl) as (...a: unknown[]) => void;
  Object.assign(gl, {
    bufferData: (...a: unknown[]) => {
      _uploads.bytes += byteSize(a[1]);
      bufferData(...a);
    },
    // WebGL 2 form: (target, dstOffset, src, srcOffset, length); length 0 means "to the end".
    bufferSubData: (...a: unknown[]) => {
      const length = typeof a[4] === 'number' ? a[4] : undefined;
      const srcOffset = typeof a[3] === 'number' ? a[3] : 0;
      const whole = byteSize(a[2]);
      _uploads.bytes += length ? byteSize(a[2], length) : srcOffset ? whole - byteSize(a[2], srcOffset) : whole;
      bufferSubData(...a);
    },
    texSubImage2D: (...a: unknown[]) => {
      _uploads.bytes += byteSize(a[a.length - 1]);
      texSubImage2D(...a);
    },
  });
}

function takeUploadBytes(): number {
  const bytes = _uploads.bytes;
  _uploads.bytes = 0;
  return bytes;
}

interface FrameCase {
  /** Whole frame: every frame-loop step, the render, and a one-pixel read so the GPU work is in the time. */
  frameMs: number[];
  /** Every frame-loop step except the render. */
  jsMs: number[];
  /** The steps that walk the markers: the hover pass and the facing pass. */
  markerJsMs: number[];
  uploadBytes: number[];
}

const emptyCase = (): FrameCase => ({ frameMs: [], jsMs: [], markerJsMs: [], uploadBytes: [] });

/** One frame of the real frame loop, its parts timed, the GPU finished. */
function timedFrame(into: FrameCase | null): void {
  const markerSteps = new Set<FrameStep>([checkHover, updateQuakeFacing]);
  takeUploadBytes();
  let js = 0;
  let markerJs = 0;
  const t0 = performance.now();
  for (const step of frameSteps()) {
    const s0 = performance.now();
    step(FRAME_SECONDS);
    const spent = performance.now() - s0;
    if (step !== renderScene) js += spent;
    if (markerSteps.has(step)) markerJs += spent;
  }
  finishGpu();
  const frame = performance.now() - t0;
  const bytes = takeUploadBytes();
  if (!into) return;
  into.frameMs.push(frame);
  into.jsMs.push(js);
  into.markerJsMs.push(markerJs);
  into.uploadBytes.push(bytes);
}

/**
 * `frames` steady frames of the real frame loop with `count` markers drawn, alternating with frames of the same
 * set hidden by the Earthquakes layer switch, so that both sides see the same load on the machine. The pointer
 * rests on the canvas and nothing else changes.
 */
function markerFrames(count: number, frames: number, depthLines: boolean): { shown: FrameCase; hidden: FrameCase; markerJsRepeatedMs: number } {
  countUploads();
  buildQuakes(syntheticQuakes(count));
  setQuakeDepthLinesVisible(depthLines);
  mouse.set(0.1, 0.1);
  const shown = emptyCase();
  const hidden = emptyCase();
  // Untimed first frames: shader compile, first upload, and the hover pass's first look.
  for (const visible of [true, false, true, false]) {
    quakeGroup.visible = visible;
    timedFrame(null);
  }
  for (let i = 0; i < frames; i++) {
    quakeGroup.visible = false;
    timedFrame(hidden);
    quakeGroup.visible = true;
    timedFrame(shown);
  }
  // The page clock is coarse (0.1 ms): the steps that walk the markers, run back to back with nothing changing.
  const t0 = performance.now();
  for (let i = 0; i < REPEATS; i++) {
    checkHover();
    updateQuakeFacing();
  }
  const markerJsRepeatedMs = (performance.now() - t0) / REPEATS;
  mouse.set(-10, -10);
  clearQuakes();
  return { shown, hidden, markerJsRepeatedMs };
}

const REPEATS = 50;

/**
 * The yardstick for per-frame JavaScript: one plain pass summing 100,000 floats, `reps` times; each time is
 * the mean of 50 passes back to back, since the page clock is coarse (0.1 ms).
 */
function plainLoopMs(reps: number): number[] {
  const values = new Float32Array(100_000);
  for (let i = 0; i < values.length; i++) values[i] = i * 0.5;
  const times: number[] = [];
  let sink = 0;
  for (let r = 0; r < reps; r++) {
    const t0 = performance.now();
    let sum = 0;
    for (let k = 0; k < REPEATS; k++) for (let i = 0; i < values.length; i++) sum += values[i];
    times.push((performance.now() - t0) / REPEATS);
    sink += sum;
  }
  // Keeps the sum alive so the loop cannot be optimised away.
  if (sink === -1) console.log(sink);
  return times;
}

/** How many of the generated markers share a position with an earlier one (a wrapping generator repeats). */
function repeatedPositions(count: number): number {
  const seen = new Set<string>();
  let repeats = 0;
  for (const f of syntheticQuakes(count)) {
    const key = f.geometry.coordinates.join(',');
    if (seen.has(key)) repeats++;
    seen.add(key);
  }
  return repeats;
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

type SurfaceLayer = 'heatFlow' | 'grace' | 'slab';
/** `detached`: the layers' groups taken out of the scene, as if never built; `hidden`: built, switched off. */
type LayerState = 'detached' | 'hidden' | SurfaceLayer;

const LAYER_GROUPS = [heatFlowGroup, massChangeGroup, slabGroup];
const _layerParents = new Map<THREE.Object3D, THREE.Object3D>();

/** Loads and builds the lazily loaded layers, all left hidden, as after a switch-on and a switch-off. */
async function prepareLayers(): Promise<void> {
  await loadSlabLayer();
  await loadGraceFrames();
  drawGraceYear();
  for (const layer of ['heatFlow', 'grace', 'slab'] as const) setLayerShown(layer, false);
}

function setLayerShown(layer: SurfaceLayer, on: boolean): void {
  if (layer === 'heatFlow') setHeatFlowVisible(on);
  else if (layer === 'grace') setGraceSkinVisible(on);
  else setSlabsVisible(on);
}

function setLayerState(state: LayerState): void {
  for (const group of LAYER_GROUPS) {
    if (group.parent) _layerParents.set(group, group.parent);
    if (state === 'detached') group.parent?.remove(group);
    else if (!group.parent) _layerParents.get(group)?.add(group);
  }
  for (const layer of ['heatFlow', 'grace', 'slab'] as const) setLayerShown(layer, state === layer);
}

interface LoopFrames {
  /** Whole frame of the real frame loop: every step, the render, and a one-pixel read. */
  frame: number[];
  /** The morph driver's step alone. */
  morphPass: number[];
}

/** One frame of the real frame loop, the morph step timed on its own. */
function loopFrame(into: LoopFrames | null): void {
  let morph = 0;
  const t0 = performance.now();
  for (const step of frameSteps()) {
    const s0 = performance.now();
    step(FRAME_SECONDS);
    if (step === updateFlatMorph) morph = performance.now() - s0;
  }
  finishGpu();
  if (!into) return;
  into.frame.push(performance.now() - t0);
  into.morphPass.push(morph);
}

/**
 * The frame loop in one layer state: `frames` settled frames, then the map unrolled and rolled back
 * `morphRounds` times (every frame of the transitions timed). One untimed frame first: the switch itself
 * (a shown skin is brought up to the current morph) is not part of a frame's cost.
 */
function layerStateFrames(state: LayerState, frames: number, morphRounds: number): { settled: LoopFrames; morph: LoopFrames } {
  setLayerState(state);
  loopFrame(null);
  const settled: LoopFrames = { frame: [], morphPass: [] };
  for (let i = 0; i < frames; i++) loopFrame(settled);
  const morph: LoopFrames = { frame: [], morphPass: [] };
  for (let i = 0; i < morphRounds * 2; i++) {
    setFlatMode(!flatMode);
    while (isMorphAnimating()) loopFrame(morph);
  }
  return { settled, morph };
}

const benchApi = {
  markerFrames,
  plainLoopMs,
  repeatedPositions,
  prepareLayers,
  setLayerShown,
  layerStateFrames,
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
