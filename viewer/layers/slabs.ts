// The subducting-slab sheets: translucent meshes inside the globe at the slabs' true depth, coloured with the
// quakes' depth ramp. The file is fetched on first use; the sheets are rebuilt from the kept bytes when the
// depth scale changes, since depth is baked into their vertices.
import * as THREE from 'three';
import { depthColor } from '../quakes/depthColor';
import { loadEmbeddedArrayBuffer } from '../runtime/embeddedFiles';
import {
  activateMorphEntries,
  registerMorph,
  setMorphEntriesDormant,
  unregisterMorphEntries,
  type MorphEntry,
} from '../runtime/morph';
import { flatXYZ, latLonDepthToXYZ } from '../runtime/projection';
import { slabGroup } from '../runtime/scene';
import { getLayerOpacity } from '../runtime/settings';
import { readSlabRegions, triangulateSlabRegion } from './slabGrid';

const SLAB_FILE = 'data/slab2.bin';
const SLAB_RENDER_ORDER = 3;

let slabBuffer: ArrayBuffer | null = null;
let slabMaterial: THREE.MeshBasicMaterial | null = null;
let slabMorphEntries: MorphEntry[] = [];
let slabLoading: Promise<void> | null = null;

/** The one material every slab mesh shares; its opacity is the layer's multiplier itself. */
export function currentSlabMaterial(): THREE.MeshBasicMaterial | null {
  return slabMaterial;
}

function sharedMaterial(): THREE.MeshBasicMaterial {
  if (!slabMaterial) {
    slabMaterial = new THREE.MeshBasicMaterial({
      vertexColors: true,
      transparent: true,
      opacity: getLayerOpacity('slab'),
      side: THREE.DoubleSide,
      depthWrite: false,
    });
  }
  return slabMaterial;
}

/**
 * Builds one mesh per region that yields a triangle. Everything is read before anything is added, so a
 * malformed file leaves the group empty and fails like a fetch would.
 */
export function buildSlabMeshes(bytes: ArrayBuffer): void {
  const sheets = readSlabRegions(bytes).map(triangulateSlabRegion);
  const material = sharedMaterial();
  for (const sheet of sheets) {
    if (!sheet) continue;
    const n = sheet.lat.length;
    const sphere = new Float32Array(n * 3);
    const flat = new Float32Array(n * 3);
    const colors = new Float32Array(n * 3);
    for (let v = 0; v < n; v++) {
      sphere.set(latLonDepthToXYZ(sheet.lat[v], sheet.lon[v], sheet.depthKm[v]), v * 3);
      flat.set(flatXYZ(sheet.lat[v], sheet.lon[v], sheet.depthKm[v], 1), v * 3);
      const c = depthColor(sheet.depthKm[v]);
      colors[v * 3] = c.r;
      colors[v * 3 + 1] = c.g;
      colors[v * 3 + 2] = c.b;
    }
    const geometry = new THREE.BufferGeometry();
    geometry.setAttribute('color', new THREE.BufferAttribute(colors, 3));
    geometry.setIndex(new THREE.BufferAttribute(sheet.index, 1));
    const entry = registerMorph(geometry, sphere, flat);
    if (!slabGroup.visible) setMorphEntriesDormant([entry]);
    slabMorphEntries.push(entry);
    const mesh = new THREE.Mesh(geometry, material);
    mesh.renderOrder = SLAB_RENDER_ORDER;
    slabGroup.add(mesh);
  }
}

function tearDownSlabMeshes(): void {
  for (const child of [...slabGroup.children]) {
    slabGroup.remove(child);
    if (child instanceof THREE.Mesh) child.geometry.dispose();
  }
  unregisterMorphEntries(slabMorphEntries);
  slabMorphEntries = [];
}

/** Loads the file once and builds the sheets; every caller shares the one pending load. */
export function loadSlabLayer(): Promise<void> {
  if (slabLoading) return slabLoading;
  slabLoading = loadEmbeddedArrayBuffer(SLAB_FILE)
    .then((bytes) => {
      buildSlabMeshes(bytes);
      slabBuffer = bytes;
    })
    .catch((err: unknown) => {
      // Forgotten, so the next switch-on tries again.
      tearDownSlabMeshes();
      slabLoading = null;
      throw err;
    });
  return slabLoading;
}

/** After a depth-scale change: the sheets are torn down and built again from the kept bytes. */
export function rebuildSlabMeshes(): void {
  if (!slabBuffer) return;
  tearDownSlabMeshes();
  buildSlabMeshes(slabBuffer);
}

/**
 * Shows or hides the sheets. Hidden sheets leave the morph pass, so they cost nothing while the map
 * unrolls; shown again, they are brought up to the current morph at once.
 */
export function setSlabsVisible(on: boolean): void {
  slabGroup.visible = on;
  if (on) activateMorphEntries(slabMorphEntries);
  else setMorphEntriesDormant(slabMorphEntries);
}
