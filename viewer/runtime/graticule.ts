// The 10° graticule.
import type * as THREE from 'three';
import { graticuleLines } from './geoLines';
import { GRATICULE_HEIGHT, makeGraticuleMaterial, makeMorphingGeoLine } from './mapLines';

export function buildGraticule(targetGroup: THREE.Group): void {
  const material = makeGraticuleMaterial();
  for (const line of graticuleLines()) targetGroup.add(makeMorphingGeoLine(line, false, GRATICULE_HEIGHT, material));
}
