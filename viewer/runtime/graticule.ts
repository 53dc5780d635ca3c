// The 10° graticule.
import type * as THREE from 'three';
import { graticuleLines } from './geoLines';
import { GRATICULE_HEIGHT, makeGraticuleMaterial, makeMorphingGeoLines } from './mapLines';

export function buildGraticule(targetGroup: THREE.Group): void {
  const lines = graticuleLines().map((coords) => ({ coords, closed: false }));
  targetGroup.add(makeMorphingGeoLines(lines, GRATICULE_HEIGHT, makeGraticuleMaterial()));
}
