// Recent beams: a fresh quake's depth column drawn as a thin cylinder of its depth colour instead of a
// one-pixel hairline, so the thickness itself marks the quake as fresh from across the globe.
import * as THREE from 'three';
import { easeMorph, flatMorph } from '../runtime/morph';
import { quakeGroup } from '../runtime/scene';
import { getLayerFlag, getLayerOpacity } from '../runtime/settings';
import { facingBrightness, outwardNormal } from './facing';
import { PULSE_BEAM_FLASH, pulsePhase, pulseSpark } from './pulseMath';

export const QUAKE_BEAM_RADIUS_FRAC = 0.34;
export const QUAKE_BEAM_OPACITY = 0.62;
const BEAM_RENDER_ORDER = 4;
const BEAM_SIDES = 8;

interface RecentBeam {
  mesh: THREE.Mesh<THREE.CylinderGeometry, THREE.MeshBasicMaterial>;
  sphereA: THREE.Vector3;
  sphereB: THREE.Vector3;
  flatA: THREE.Vector3;
  flatB: THREE.Vector3;
  baseColor: THREE.Color;
  baseOpacity: number;
  baseRadius: number;
  pulsePhaseOffset: number;
  pulseTravel: number;
}

const _recentBeams: RecentBeam[] = [];

export interface BeamShape {
  sphereA: THREE.Vector3;
  sphereB: THREE.Vector3;
  flatA: THREE.Vector3;
  flatB: THREE.Vector3;
  color: THREE.Color;
  magRadius: number;
  pulsePhaseOffset: number;
  pulseTravel: number;
}

/**
 * Makes a fresh quake's beam (surface end A, hypocentre end B) and enters it in the beam list. The caller adds
 * the mesh to `quakeGroup`, whose teardown disposes it; the geometry is the beam's own for that reason.
 */
export function makeRecentBeam(beam: BeamShape): THREE.Mesh {
  const geometry = new THREE.CylinderGeometry(1, 1, 1, BEAM_SIDES, 1, true);
  const material = new THREE.MeshBasicMaterial({
    color: beam.color.clone(),
    transparent: true,
    opacity: QUAKE_BEAM_OPACITY,
    depthWrite: false,
  });
  const mesh = new THREE.Mesh(geometry, material);
  mesh.renderOrder = BEAM_RENDER_ORDER;
  _recentBeams.push({
    mesh,
    sphereA: beam.sphereA.clone(),
    sphereB: beam.sphereB.clone(),
    flatA: beam.flatA.clone(),
    flatB: beam.flatB.clone(),
    baseColor: beam.color.clone(),
    baseOpacity: QUAKE_BEAM_OPACITY,
    baseRadius: beam.magRadius * QUAKE_BEAM_RADIUS_FRAC,
    pulsePhaseOffset: beam.pulsePhaseOffset,
    pulseTravel: beam.pulseTravel,
  });
  return mesh;
}

/** Forgets every beam; their meshes go with the quake layer's teardown. */
export function clearRecentBeams(): void {
  _recentBeams.length = 0;
}

export function recentBeamCount(): number {
  return _recentBeams.length;
}

const _a = new THREE.Vector3();
const _b = new THREE.Vector3();
const _dir = new THREE.Vector3();
const _worldA = new THREE.Vector3();
const _worldMid = new THREE.Vector3();
const _normal = new THREE.Vector3();
const _up = new THREE.Vector3(0, 1, 0);
const WHITE = new THREE.Color(1, 1, 1);

/** Places, sizes, flashes and far-side dims every beam; from the facing pass, with its scale and clock. */
export function updateRecentBeams(visualScale: number, backMin: number, camPos: THREE.Vector3, now: number): void {
  if (_recentBeams.length === 0) return;
  const m = easeMorph(flatMorph);
  const showLines = getLayerFlag('showDepthLines');
  const lineOpacity = getLayerOpacity('depthLines');
  const groupMatrix = quakeGroup.matrixWorld;
  for (const beam of _recentBeams) {
    const mesh = beam.mesh;
    if (!showLines) {
      mesh.visible = false;
      continue;
    }
    _a.lerpVectors(beam.sphereA, beam.flatA, m);
    _b.lerpVectors(beam.sphereB, beam.flatB, m);
    _dir.subVectors(_b, _a);
    const length = _dir.length();
    if (length < 0.000001) {
      mesh.visible = false;
      continue;
    }
    mesh.visible = true;
    mesh.position.addVectors(_a, _b).multiplyScalar(0.5);
    mesh.quaternion.setFromUnitVectors(_up, _dir.divideScalar(length));
    const r = beam.baseRadius * visualScale;
    mesh.scale.set(r, length, r);

    // The normal is taken at the surface end: a deep hypocentre can sit near the centre, where "outward" means nothing.
    _worldA.copy(_a).applyMatrix4(groupMatrix);
    _worldMid.copy(mesh.position).applyMatrix4(groupMatrix);
    outwardNormal(_worldA, quakeGroup.quaternion, m, _normal);
    const brightness = facingBrightness(_normal, _worldMid, camPos, backMin);

    const spark = pulseSpark(pulsePhase(now, beam.pulsePhaseOffset), beam.pulseTravel);
    const material = mesh.material;
    material.color.copy(beam.baseColor).lerp(WHITE, PULSE_BEAM_FLASH * spark).multiplyScalar(brightness);
    material.opacity = (beam.baseOpacity + (1 - beam.baseOpacity) * spark) * brightness * lineOpacity;
  }
}
