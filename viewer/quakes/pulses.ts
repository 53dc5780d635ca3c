// Recent-activity pulses: for every fresh quake a cyan shell expanding from the hypocentre and a red ring where
// that shell cuts the surface, plus the same pair on demand for the one selected event.
import * as THREE from 'three';
import { latLonDepthToVector3, surfacePoint, flatPoint } from '../runtime/geoVectors';
import { easeMorph, flatMorph } from '../runtime/morph';
import { currentDepthScaleMode, EARTH_RADIUS, FLAT_DEPTH, MIN_QUAKE_RADIUS } from '../runtime/projection';
import { pulseGroup, quakeGroup } from '../runtime/scene';
import { prefersReducedMotion } from '../runtime/motionPreference';
import { getLayerOpacity } from '../runtime/settings';
import {
  feltRadiusKm,
  heldPulsePhase,
  KM_PER_SCENE_UNIT,
  phaseOffsetStartingAt,
  PULSE_DEPTH_FADE_CURVE,
  PULSE_RING_COLOR,
  PULSE_RING_GLOW,
  PULSE_SHELL_BODY,
  PULSE_SHELL_DEEP_FADE,
  PULSE_SHELL_RIM_POWER,
  PULSE_TRAIL_FALLOFF,
  PULSE_TRAIL_STRENGTH,
  pulseEdgeShare,
  pulseFrameAt,
  pulsePhase,
  pulsePhaseOffset,
  pulseTravelShare,
  sceneDepthBelowSurface,
  type PulseFrame,
} from './pulseMath';

const PULSE_SHELL_COLOR = 0x4fd1ff;
const RING_HEIGHT_FACTOR = 1.004;
const SHELL_RENDER_ORDER = 5;
const RING_RENDER_ORDER = 6;
const VISIBLE_OPACITY = 0.004;

type RingMaterial = THREE.ShaderMaterial & {
  uniforms: { color: { value: THREE.Color }; opacity: { value: number }; front: { value: number }; edge: { value: number } };
};
type ShellMaterial = THREE.ShaderMaterial & {
  uniforms: {
    color: { value: THREE.Color };
    opacity: { value: number };
    fadeMix: { value: number };
    center: { value: THREE.Vector3 };
    radius: { value: number };
    morph: { value: number };
    depthFadeScale: { value: number };
  };
};

export interface PulseRing {
  ring: THREE.Mesh<THREE.CircleGeometry, RingMaterial>;
  shell: THREE.Mesh<THREE.SphereGeometry, ShellMaterial>;
  surfaceSphere: THREE.Vector3;
  surfaceFlat: THREE.Vector3;
  hypoSphere: THREE.Vector3;
  hypoFlat: THREE.Vector3;
  sphereQuat: THREE.Quaternion;
  flatQuat: THREE.Quaternion;
  depth: number;
  depthKm: number;
  maxRingRadius: number;
  travelShare: number;
  phaseOffset: number;
}

const RING_VERTEX = /* glsl */ `
varying vec2 vP;
void main() {
  vP = uv * 2.0 - 1.0;
  gl_Position = projectionMatrix * modelViewMatrix * vec4(position, 1.0);
}`;

const RING_FRAGMENT = /* glsl */ `
uniform vec3 color;
uniform float opacity;
uniform float front;
uniform float edge;
varying vec2 vP;
void main() {
  float u = length(vP);
  if (u > front) discard;
  float band = smoothstep(front - edge, front, u);
  float wake = pow(clamp(u / max(front, 0.0001), 0.0, 1.0), ${PULSE_TRAIL_FALLOFF.toFixed(2)}) * ${PULSE_TRAIL_STRENGTH.toFixed(2)};
  float intensity = max(band, wake) * opacity;
  gl_FragColor = vec4(color * intensity * ${PULSE_RING_GLOW.toFixed(2)}, intensity);
}`;

// Depth is measured in the pulse group's own frame, before its rotation, so the fade does not slide round a
// spinning shell: the vertex is rebuilt as centre + unit-sphere position × radius.
const SHELL_VERTEX = /* glsl */ `
uniform vec3 center;
uniform float radius;
uniform float morph;
varying vec3 vNormal;
varying vec3 vView;
varying float vDepth;
void main() {
  vec4 world = modelMatrix * vec4(position, 1.0);
  vNormal = normalize(mat3(modelMatrix) * normal);
  vView = normalize(cameraPosition - world.xyz);
  vec3 local = center + position * radius;
  vDepth = mix(${EARTH_RADIUS.toFixed(1)} - length(local), -local.z, morph);
  gl_Position = projectionMatrix * viewMatrix * world;
}`;

const SHELL_FRAGMENT = /* glsl */ `
uniform vec3 color;
uniform float opacity;
uniform float fadeMix;
uniform float depthFadeScale;
varying vec3 vNormal;
varying vec3 vView;
varying float vDepth;
void main() {
  float facing = abs(dot(normalize(vNormal), normalize(vView)));
  float shade = ${PULSE_SHELL_BODY.toFixed(2)} + ${(1 - PULSE_SHELL_BODY).toFixed(2)} * pow(1.0 - facing, ${PULSE_SHELL_RIM_POWER.toFixed(1)});
  float t = pow(clamp(vDepth / depthFadeScale, 0.0, 1.0), ${PULSE_DEPTH_FADE_CURVE.toFixed(2)});
  float attenuation = mix(1.0, mix(1.0, ${PULSE_SHELL_DEEP_FADE.toFixed(2)}, t), fadeMix);
  gl_FragColor = vec4(color, opacity * shade * attenuation);
}`;

let _ringGeometry: THREE.CircleGeometry | null = null;
let _shellGeometry: THREE.SphereGeometry | null = null;
const _pulseRings: PulseRing[] = [];
let _selectionPulse: PulseRing | null = null;

// Shared by every pulse and kept for the life of the page: clearing the pulses disposes materials only.
function ringGeometry(): THREE.CircleGeometry {
  if (!_ringGeometry) _ringGeometry = new THREE.CircleGeometry(1, 96);
  return _ringGeometry;
}

function shellGeometry(): THREE.SphereGeometry {
  if (!_shellGeometry) _shellGeometry = new THREE.SphereGeometry(1, 32, 20);
  return _shellGeometry;
}

function makeRingMaterial(edge: number): RingMaterial {
  return new THREE.ShaderMaterial({
    uniforms: {
      color: { value: new THREE.Color(PULSE_RING_COLOR) },
      opacity: { value: 0 },
      front: { value: 0 },
      edge: { value: edge },
    },
    vertexShader: RING_VERTEX,
    fragmentShader: RING_FRAGMENT,
    transparent: true,
    blending: THREE.AdditiveBlending,
    depthWrite: false,
    side: THREE.DoubleSide,
  }) as RingMaterial;
}

function makeShellMaterial(): ShellMaterial {
  return new THREE.ShaderMaterial({
    uniforms: {
      color: { value: new THREE.Color(PULSE_SHELL_COLOR) },
      opacity: { value: 0 },
      fadeMix: { value: 0 },
      center: { value: new THREE.Vector3() },
      radius: { value: 0 },
      morph: { value: 0 },
      // The depth-scale switch changes this; each material reads it when it is made.
      depthFadeScale: { value: FLAT_DEPTH },
    },
    vertexShader: SHELL_VERTEX,
    fragmentShader: SHELL_FRAGMENT,
    transparent: true,
    depthWrite: false,
    side: THREE.DoubleSide,
  }) as ShellMaterial;
}

function finiteOr0(v: number | null | undefined): number {
  return typeof v === 'number' && Number.isFinite(v) ? v : 0;
}

function makePulse(lat: number, lon: number, mag: number, depthKm: number, phaseOffset: number): PulseRing {
  const maxRingRadius = feltRadiusKm(mag) / KM_PER_SCENE_UNIT;
  const ring = new THREE.Mesh(ringGeometry(), makeRingMaterial(pulseEdgeShare(maxRingRadius)));
  ring.scale.setScalar(Math.max(maxRingRadius, 0.000001));
  ring.renderOrder = RING_RENDER_ORDER;
  ring.visible = false;
  const shell = new THREE.Mesh(shellGeometry(), makeShellMaterial());
  shell.renderOrder = SHELL_RENDER_ORDER;
  shell.visible = false;
  const surfaceSphere = surfacePoint(lat, lon, RING_HEIGHT_FACTOR);
  const pulse: PulseRing = {
    ring,
    shell,
    surfaceSphere,
    surfaceFlat: flatPoint(lat, lon, 0, RING_HEIGHT_FACTOR),
    hypoSphere: latLonDepthToVector3(lat, lon, depthKm),
    hypoFlat: flatPoint(lat, lon, depthKm, 1),
    sphereQuat: new THREE.Quaternion().setFromUnitVectors(new THREE.Vector3(0, 0, 1), surfaceSphere.clone().normalize()),
    flatQuat: new THREE.Quaternion(),
    depth: sceneDepthBelowSurface(depthKm, MIN_QUAKE_RADIUS),
    depthKm: Math.max(0, depthKm),
    maxRingRadius,
    travelShare: pulseTravelShare(depthKm),
    phaseOffset,
  };
  pulseGroup.add(shell);
  pulseGroup.add(ring);
  _pulseRings.push(pulse);
  return pulse;
}

/** Starts the pulse of a fresh quake; its phase is a function of the clock and the event time only. */
export function addPulseRing(lat: number, lon: number, mag: number, depthKm: number, timeMs: number): PulseRing {
  return makePulse(lat, lon, finiteOr0(mag), finiteOr0(depthKm), pulsePhaseOffset(timeMs));
}

export function removePulseRing(pulse: PulseRing): void {
  pulseGroup.remove(pulse.shell);
  pulseGroup.remove(pulse.ring);
  pulse.shell.material.dispose();
  pulse.ring.material.dispose();
  const i = _pulseRings.indexOf(pulse);
  if (i >= 0) _pulseRings.splice(i, 1);
  if (_selectionPulse === pulse) _selectionPulse = null;
}

/** Removes every pulse, disposing materials only (the two geometries are shared), and the selection pulse. */
export function clearPulseRings(): void {
  for (const child of [...pulseGroup.children]) {
    pulseGroup.remove(child);
    const material = (child as THREE.Mesh).material;
    if (Array.isArray(material)) material.forEach((mat) => mat.dispose());
    else material?.dispose();
  }
  _pulseRings.length = 0;
  _selectionPulse = null;
}

/** The selection pulse: one at most, starting at the beginning of its cycle whatever the event's time. */
export function showSelectionPulse(
  lat: number,
  lon: number,
  mag: number | null | undefined,
  depthKm: number | null | undefined,
  _timeMs?: number | null,
): void {
  clearSelectionPulse();
  _selectionPulse = makePulse(lat, lon, finiteOr0(mag), finiteOr0(depthKm), phaseOffsetStartingAt(performance.now()));
}

export function clearSelectionPulse(): void {
  if (_selectionPulse) removePulseRing(_selectionPulse);
}

export function pulseRingCount(): number {
  return _pulseRings.length;
}

const _frame: PulseFrame = { ringRadius: 0, ringOpacity: 0, shellRadius: 0, shellOpacity: 0, fadeMix: 0, front: 0 };

/** Once per frame, after the labels: moves every ring front and shell along its cycle. */
export function updatePulseRings(): void {
  if (_pulseRings.length === 0) return;
  pulseGroup.quaternion.copy(quakeGroup.quaternion);
  const m = easeMorph(flatMorph);
  const now = performance.now();
  const real = currentDepthScaleMode() === 'real';
  const layerOpacity = getLayerOpacity('pulses');
  const held = prefersReducedMotion();
  for (const p of _pulseRings) {
    const phase = held ? heldPulsePhase(p.travelShare) : pulsePhase(now, p.phaseOffset);
    const f = pulseFrameAt(phase, p.travelShare, p.depth, p.maxRingRadius, real, _frame);

    const ring = p.ring;
    ring.visible = f.ringOpacity > VISIBLE_OPACITY && f.front > 0.001;
    if (ring.visible) {
      ring.material.uniforms.opacity.value = f.ringOpacity * layerOpacity;
      ring.material.uniforms.front.value = f.front;
      ring.position.lerpVectors(p.surfaceSphere, p.surfaceFlat, m);
      if (m <= 0) ring.quaternion.copy(p.sphereQuat);
      else if (m >= 1) ring.quaternion.copy(p.flatQuat);
      else ring.quaternion.slerpQuaternions(p.sphereQuat, p.flatQuat, m);
    }

    // A surface quake's wavefront is the ring itself; judged on the real depth, since at true scale a shallow
    // quake lies less than the ring's lift below the surface.
    const shell = p.shell;
    shell.visible = f.shellOpacity > VISIBLE_OPACITY && p.depthKm > 1;
    if (shell.visible) {
      const radius = Math.max(0.0001, f.shellRadius);
      shell.scale.setScalar(radius);
      shell.position.lerpVectors(p.hypoSphere, p.hypoFlat, m);
      const u = shell.material.uniforms;
      u.opacity.value = f.shellOpacity * layerOpacity;
      u.fadeMix.value = f.fadeMix;
      u.center.value.copy(shell.position);
      u.radius.value = radius;
      u.morph.value = m;
    }
  }
}
