// The volcano layer: live eruption events from NASA EONET as bright cones with a glow, and every other
// volcano of the embedded catalogue as smaller cones in one instanced mesh. The two sets are joined by the
// GVP volcano number, so an erupting volcano is drawn once. Sizes follow the quake marker scale and both
// kinds travel with the sphere–flat morph through their own per-frame pass, not the morph registry.
import * as THREE from 'three';
import { computeQuakeVisualScale } from '../quakes/markers';
import { bootFail, bootOk, bootStep } from '../runtime/boot';
import { BUILD_CONFIG } from '../runtime/buildConfig';
import { beginLoad, endLoad } from '../runtime/loadingIndicator';
import { easeMorph, flatMorph } from '../runtime/morph';
import { EARTH_RADIUS, flatXYZ, latLonDepthToXYZ } from '../runtime/projection';
import { volcanoGroup } from '../runtime/scene';
import { getServiceJson, serviceUrl } from '../runtime/publicServices';
import { t } from '../runtime/translate';
import { activeVolcanoNumbers, parseEonetVolcanoEvents, type EonetVolcanoEvent } from './eonet';
import {
  EMPTY_VOLCANO_CATALOGUE,
  dormantVolcanoes,
  parseVolcanoCatalogue,
  type CatalogueVolcano,
  type VolcanoCatalogue,
} from './volcanoCatalogue';
import type { ActiveVolcanoInfo, DormantVolcanoInfo } from './volcanoInfo';

const EONET_PATH = '/api/v3/categories/volcanoes';
const EONET_TIMEOUT_MS = 30000;
const BOOT_STEP = 'eonet volcanoes';

const ACTIVE_CONE_OFFSET = 0.11;
const ACTIVE_GLOW_OFFSET = 0.04;
const DORMANT_CONE_OFFSET = 0.055;
const DORMANT_RENDER_ORDER = 5;
const FLAT_NORMAL = new THREE.Vector3(0, 0, 1);
const UP = new THREE.Vector3(0, 1, 0);

interface PlacedVolcano {
  /** Pick point: the cone's current centre in the volcano group's space. */
  pos: THREE.Vector3;
  /** Outward unit normal on the globe, and the volcano's point on the flat map. */
  radialDir: THREE.Vector3;
  flatBase: THREE.Vector3;
  coneOffset: number;
}

export interface ActiveVolcanoRecord extends ActiveVolcanoInfo, PlacedVolcano {
  cone: THREE.Mesh;
  glow: THREE.Mesh<THREE.SphereGeometry, THREE.MeshBasicMaterial>;
  glowOffset: number;
  gvpNumber: number | null;
}

export interface DormantVolcanoRecord extends DormantVolcanoInfo, PlacedVolcano {
  /** Instance number in the dormant mesh. */
  index: number;
}

export const volcanoRecords: ActiveVolcanoRecord[] = [];
export const dormantRecords: DormantVolcanoRecord[] = [];

let _activeNumbers: ReadonlySet<number> = new Set();
let _catalogue: VolcanoCatalogue | null = null;
let _dormantMesh: THREE.InstancedMesh<THREE.ConeGeometry, THREE.MeshBasicMaterial> | null = null;
let _activeConeGeometry: THREE.ConeGeometry | null = null;
let _activeConeMaterial: THREE.MeshBasicMaterial | null = null;
let _glowGeometry: THREE.SphereGeometry | null = null;
// Marker scale and eased morph of the last placement; −1 = unknown, so the next visible frame places all.
let _lastScale = -1;
let _lastMorph = -1;
let _onActiveLoaded: () => void = () => undefined;

/** What runs once the live events are in (the active list is rendered above this layer). */
export function registerActiveVolcanoesLoaded(listener: () => void): void {
  _onActiveLoaded = listener;
}

/** The embedded catalogue, parsed once; a missing or broken block gives an empty one. */
export function volcanoCatalogue(): VolcanoCatalogue {
  if (_catalogue) return _catalogue;
  const source = document.getElementById('noaaVolcanoes')?.textContent ?? '';
  try {
    _catalogue = parseVolcanoCatalogue(source);
  } catch (err) {
    console.warn('Holocene volcano catalogue failed to parse', err);
    _catalogue = EMPTY_VOLCANO_CATALOGUE;
  }
  return _catalogue;
}

export function invalidateVolcanoScale(): void {
  _lastScale = -1;
  _lastMorph = -1;
}

/** Shows or hides both kinds; the next visible frame re-places every cone at the current size. */
export function setVolcanoesVisible(on: boolean): void {
  volcanoGroup.visible = on;
  invalidateVolcanoScale();
}

function rounded2(x: number): number {
  return Number(x.toFixed(2));
}

// Cones are turned upside down so that, once their up axis follows the outward normal, the apex points in.
function makeConeGeometry(radius: number, height: number): THREE.ConeGeometry {
  const geometry = new THREE.ConeGeometry(radius, height, 5);
  geometry.rotateX(Math.PI);
  return geometry;
}

function placement(lat: number, lon: number, coneOffset: number): PlacedVolcano {
  const radialDir = new THREE.Vector3(...latLonDepthToXYZ(lat, lon, 0)).normalize();
  return {
    radialDir,
    flatBase: new THREE.Vector3(...flatXYZ(lat, lon, 0, 1)),
    pos: radialDir.clone().multiplyScalar(EARTH_RADIUS + coneOffset),
    coneOffset,
  };
}

function clearActiveVolcanoes(): void {
  for (const rec of volcanoRecords) {
    volcanoGroup.remove(rec.cone, rec.glow);
    rec.glow.material.dispose();
  }
  volcanoRecords.length = 0;
}

function addActiveVolcano(event: EonetVolcanoEvent): void {
  _activeConeGeometry ??= makeConeGeometry(0.06, 0.14);
  _activeConeMaterial ??= new THREE.MeshBasicMaterial({ color: 0xff4400, depthTest: false });
  _glowGeometry ??= new THREE.SphereGeometry(0.11, 8, 8);
  const placed = placement(event.lat, event.lon, ACTIVE_CONE_OFFSET);
  const cone = new THREE.Mesh(_activeConeGeometry, _activeConeMaterial);
  cone.position.copy(placed.radialDir).multiplyScalar(EARTH_RADIUS + 0.022);
  cone.quaternion.setFromUnitVectors(UP, placed.radialDir);
  const glowMaterial = new THREE.MeshBasicMaterial({ color: 0xff8800, transparent: true, opacity: 0.25, depthTest: false, depthWrite: false });
  const glow = new THREE.Mesh(_glowGeometry, glowMaterial);
  glow.position.copy(placed.radialDir).multiplyScalar(EARTH_RADIUS + 0.008);
  volcanoGroup.add(cone, glow);
  volcanoRecords.push({
    ...placed,
    active: true,
    cone,
    glow,
    glowOffset: ACTIVE_GLOW_OFFSET,
    name: event.name ?? t('tooltip_unknown_place'),
    lat: rounded2(event.lat),
    lon: rounded2(event.lon),
    date: event.date,
    link: event.link,
    gvpNumber: event.gvpNumber,
  });
}

function dormantRecordFor(v: CatalogueVolcano, index: number): DormantVolcanoRecord {
  return {
    ...placement(v.lat, v.lon, DORMANT_CONE_OFFSET),
    index,
    active: false,
    name: v.name ?? t('tooltip_unknown_place'),
    country: v.country,
    type: v.type,
    lastEruption: v.lastEruption,
    lat: rounded2(v.lat),
    lon: rounded2(v.lon),
  };
}

/** Builds the dormant cones: every catalogue volcano that is not erupting now, in one instanced mesh. */
export function loadHoloceneVolcanoes(): void {
  const rows = dormantVolcanoes(volcanoCatalogue(), _activeNumbers);
  if (rows.length === 0) return;
  if (_dormantMesh) {
    volcanoGroup.remove(_dormantMesh);
    _dormantMesh.geometry.dispose();
    _dormantMesh.material.dispose();
  }
  dormantRecords.length = 0;
  const material = new THREE.MeshBasicMaterial({ color: 0xb08464, transparent: true, opacity: 0.7, depthTest: false, depthWrite: false });
  const mesh = new THREE.InstancedMesh(makeConeGeometry(0.034, 0.08), material, rows.length);
  mesh.instanceMatrix.setUsage(THREE.DynamicDrawUsage);
  // The instances cover the whole globe; the cone's own bounds say nothing about them.
  mesh.frustumCulled = false;
  mesh.renderOrder = DORMANT_RENDER_ORDER;
  rows.forEach((v, i) => dormantRecords.push(dormantRecordFor(v, i)));
  _dormantMesh = mesh;
  volcanoGroup.add(mesh);
  invalidateVolcanoScale();
}

/** The live events, once per start; the dormant layer follows whatever their outcome. */
export async function loadVolcanoes(): Promise<void> {
  beginLoad();
  bootStep(BOOT_STEP);
  try {
    const url = serviceUrl(BUILD_CONFIG.eonetHost, EONET_PATH, [['limit', '100']]);
    const events = parseEonetVolcanoEvents(await getServiceJson(url, { timeoutMs: EONET_TIMEOUT_MS }));
    clearActiveVolcanoes();
    events.forEach(addActiveVolcano);
    _activeNumbers = activeVolcanoNumbers(volcanoRecords);
    invalidateVolcanoScale();
    bootOk(BOOT_STEP, `${volcanoRecords.length} active`);
    _onActiveLoaded();
    loadHoloceneVolcanoes();
  } catch (err) {
    console.warn('Volcano load failed, layer stays empty', err);
    bootFail(BOOT_STEP);
    // The catalogue does not depend on the live service.
    loadHoloceneVolcanoes();
  } finally {
    endLoad();
  }
}

const _n = new THREE.Vector3();
const _flatPos = new THREE.Vector3();
const _quat = new THREE.Quaternion();
const _scale = new THREE.Vector3();
const _matrix = new THREE.Matrix4();

/** Writes the blended surface normal and the cone centre for one volcano at scale s and eased morph m. */
function place(v: PlacedVolcano, offset: number, s: number, m: number, out: THREE.Vector3): void {
  _n.copy(v.radialDir).lerp(FLAT_NORMAL, m).normalize();
  out.copy(v.radialDir).multiplyScalar(EARTH_RADIUS + offset * s);
  _flatPos.copy(v.flatBase).addScaledVector(FLAT_NORMAL, offset * s);
  out.lerp(_flatPos, m);
}

/** Once per frame: sizes and places every cone, only when the marker scale or the morph changed. */
export function updateVolcanoScale(): void {
  if (!volcanoGroup.visible || (volcanoRecords.length === 0 && dormantRecords.length === 0)) return;
  const s = computeQuakeVisualScale();
  const m = easeMorph(flatMorph);
  if (s === _lastScale && m === _lastMorph) return;
  _lastScale = s;
  _lastMorph = m;
  for (const rec of volcanoRecords) {
    place(rec, rec.coneOffset, s, m, rec.cone.position);
    rec.cone.quaternion.setFromUnitVectors(UP, _n);
    rec.cone.scale.setScalar(s);
    rec.pos.copy(rec.cone.position);
    place(rec, rec.glowOffset, s, m, rec.glow.position);
    rec.glow.scale.setScalar(s);
  }
  if (!_dormantMesh) return;
  _scale.setScalar(s);
  for (const rec of dormantRecords) {
    place(rec, rec.coneOffset, s, m, rec.pos);
    _quat.setFromUnitVectors(UP, _n);
    _dormantMesh.setMatrixAt(rec.index, _matrix.compose(rec.pos, _quat, _scale));
  }
  _dormantMesh.instanceMatrix.needsUpdate = true;
}
