// Morphing vector lines on the globe and the flat map, and the materials of the three line layers.
import * as THREE from 'three';
import { mergedPolylineSegments, polylineSegments, type LonLat, type PolylineSpec, type SegmentPoints } from './geoLines';
import { makeFacingShadedLineMaterial, type FacingShadedMaterial } from './lineMaterial';
import { registerMorph, type MorphEntry } from './morph';

export const GRATICULE_HEIGHT = 1.002;
export const COASTLINE_HEIGHT = 1.003;
export const PLATE_BOUNDARY_HEIGHT = 1.005;
/** The coastline is thickened by drawing it again one drawing-buffer pixel right and one down. */
export const COASTLINE_THICKEN_OFFSETS: readonly (readonly [number, number])[] = [
  [1, 0],
  [0, 1],
];

export interface MorphingGeoLine extends THREE.LineSegments<THREE.BufferGeometry, THREE.Material> {
  userData: { morphEntry: MorphEntry };
}

function makeMorphingSegments({ sphere, flat }: SegmentPoints, material: THREE.Material): MorphingGeoLine {
  const geometry = new THREE.BufferGeometry();
  geometry.setAttribute('position', new THREE.BufferAttribute(sphere.slice(), 3));
  const entry = registerMorph(geometry, sphere, flat, false);
  const line = new THREE.LineSegments(geometry, material) as MorphingGeoLine;
  line.userData = { morphEntry: entry };
  return line;
}

/** Line segments for one polyline of [longitude, latitude] pairs, registered for the morph. */
export function makeMorphingGeoLine(
  coords: readonly LonLat[],
  closed: boolean,
  heightFactor: number,
  material: THREE.Material,
): MorphingGeoLine {
  return makeMorphingSegments(polylineSegments(coords, closed, heightFactor), material);
}

/**
 * Many polylines as one line-segment object with one morph entry: a layer of hundreds of lines
 * becomes a single draw instead of hundreds, which keeps the frame cheap on software renderers.
 */
export function makeMorphingGeoLines(
  lines: readonly PolylineSpec[],
  heightFactor: number,
  material: THREE.Material,
): MorphingGeoLine {
  return makeMorphingSegments(mergedPolylineSegments(lines, heightFactor), material);
}

export function makeGraticuleMaterial(): FacingShadedMaterial {
  return makeFacingShadedLineMaterial('#9aa0a6', '#1a1d21', 0.22);
}

export function makeCoastlineMaterial(pixelOffset: readonly [number, number] = [0, 0]): FacingShadedMaterial {
  return makeFacingShadedLineMaterial('#dcdcdc', '#2a2a2a', 0.85, pixelOffset);
}

export function makePlateBoundaryMaterial(): FacingShadedMaterial {
  return makeFacingShadedLineMaterial('#ff8a4a', '#4a2712', 0.5);
}
