// A translucent colour skin over the globe from a 360 × 180 equirectangular RGBA image (row 0 at the north
// pole, column 0 at 180° W), unrolling with the flat map like the globe surface. Shared by the heat-flow
// and the mass-change layers.
import * as THREE from 'three';
import { activateMorphEntries, registerSphereSurfaceMorph, setMorphEntriesDormant, type MorphEntry } from '../runtime/morph';
import { EARTH_RADIUS } from '../runtime/projection';

const SKIN_W = 360;
const SKIN_H = 180;
const SKIN_RENDER_ORDER = 2;

export interface SurfaceSkin {
  mesh: THREE.Mesh<THREE.SphereGeometry, THREE.MeshBasicMaterial>;
  /** The image the texture shows; repaint it, then call `uploadSkin`. */
  pixels: Uint8Array;
  texture: THREE.DataTexture;
  morph: MorphEntry;
}

export function makeSurfaceSkin(heightFactor: number, opacity: number): SurfaceSkin {
  const pixels = new Uint8Array(SKIN_W * SKIN_H * 4);
  const texture = new THREE.DataTexture(pixels, SKIN_W, SKIN_H, THREE.RGBAFormat);
  texture.magFilter = THREE.LinearFilter;
  texture.minFilter = THREE.LinearFilter;
  texture.generateMipmaps = false;
  // The image runs from the north down; the sphere's texture coordinates run from the south up.
  texture.repeat.set(1, -1);
  texture.offset.set(0, 1);
  texture.needsUpdate = true;
  const material = new THREE.MeshBasicMaterial({
    map: texture,
    transparent: true,
    opacity,
    depthWrite: false,
    // Front faces only, as the photo skin: the globe is see-through, and the inside of the far hemisphere
    // would otherwise lay the opposite side's colours over every place.
  });
  const geometry = new THREE.SphereGeometry(EARTH_RADIUS * heightFactor, 96, 96);
  const mesh = new THREE.Mesh(geometry, material);
  mesh.renderOrder = SKIN_RENDER_ORDER;
  mesh.visible = false;
  const morph = registerSphereSurfaceMorph(geometry);
  setMorphEntriesDormant([morph]);
  return { mesh, pixels, texture, morph };
}

export function uploadSkin(skin: SurfaceSkin): void {
  skin.texture.needsUpdate = true;
}

/** A hidden skin leaves the morph pass; shown again, it is brought up to the current morph at once. */
export function setSkinVisible(skin: SurfaceSkin, on: boolean): void {
  if (skin.mesh.visible === on) return;
  skin.mesh.visible = on;
  if (on) activateMorphEntries([skin.morph]);
  else setMorphEntriesDormant([skin.morph]);
}
