// Coastlines in three levels of detail chosen by camera altitude. The finer levels are fetched only
// when the camera first comes close enough, and are never morphed while hidden.
import * as THREE from 'three';
import * as topojson from 'topojson-client';
import { beginLoad, endLoad } from './loadingIndicator';
import { bootFail, bootOk } from './boot';
import { loadEmbeddedJson } from './embeddedFiles';
import { coastLevelToShow, eachRing, wantedCoastLevel, type CoastLevelState, type PolylineSpec } from './geoLines';
import { COASTLINE_HEIGHT, COASTLINE_THICKEN_OFFSETS, makeCoastlineMaterial, makeMorphingGeoLines } from './mapLines';
import { activateMorphEntries, isMorphAnimating, setMorphEntriesDormant, type MorphEntry } from './morph';
import { EARTH_RADIUS } from './projection';
import { camera, coastlineGroup } from './scene';

/** A decoded TopoJSON document, as the client library reads it. */
type Topology = Parameters<typeof topojson.feature>[0];

interface CoastLevel {
  file: string;
  showBelow: number;
  hideAbove: number;
  group: THREE.Group | null;
  state: CoastLevelState;
  entries: MorphEntry[];
}

/** Altitudes in globe radii above the surface. */
export const COAST_LEVELS: CoastLevel[] = [
  { file: 'vendor/land-110m.json', showBelow: Infinity, hideAbove: Infinity, group: null, state: 'idle', entries: [] },
  { file: 'vendor/land-50m.json', showBelow: 1.2, hideAbove: 1.5, group: null, state: 'idle', entries: [] },
  { file: 'vendor/land-10m.json', showBelow: 0.35, hideAbove: 0.45, group: null, state: 'idle', entries: [] },
];

let coastShown = 0;

/** The level currently displayed. */
export function coastLevelShown(): number {
  return coastShown;
}

function landFeatures(topology: Topology): GeoJSON.Feature[] {
  if (typeof topojson.feature !== 'function') throw new Error('TopoJSON client unavailable');
  const objects = topology.objects ?? {};
  const object = objects.land ?? Object.values(objects)[0];
  if (!object) throw new Error('topology has no objects');
  const decoded = topojson.feature(topology, object) as GeoJSON.Feature | GeoJSON.FeatureCollection;
  return decoded.type === 'FeatureCollection' ? decoded.features : [decoded];
}

/**
 * Loads one coastline file into the group. Resolves with the morph entries its lines registered, or
 * null on failure. Quiet loads (the finer levels) report nothing but a console warning.
 */
export async function loadCoastlines(targetGroup: THREE.Group, url: string, quiet: boolean): Promise<MorphEntry[] | null> {
  if (!quiet) beginLoad();
  try {
    const topology = await loadEmbeddedJson<Topology>(url);
    const features = landFeatures(topology);
    const rings: PolylineSpec[] = [];
    for (const feature of features) {
      eachRing(feature.geometry, (ring) => {
        if (ring.length >= 2) rings.push({ coords: ring, closed: true });
      });
    }
    const line = makeMorphingGeoLines(rings, COASTLINE_HEIGHT, makeCoastlineMaterial());
    targetGroup.add(line);
    // Two pixels wide: the same geometry again, one pixel right and one down; it still morphs once.
    for (const offset of COASTLINE_THICKEN_OFFSETS) targetGroup.add(new THREE.LineSegments(line.geometry, makeCoastlineMaterial(offset)));
    const entries = [line.userData.morphEntry];
    if (!quiet) bootOk('coastlines', rings.length + ' rings');
    return entries;
  } catch (err) {
    console.warn('Coastline load failed (' + url + ')', err);
    if (!quiet) bootFail('coastlines');
    return null;
  } finally {
    if (!quiet) endLoad();
  }
}

/** The base level, loaded with the globe. */
export function loadBaseCoastlines(parent: THREE.Group): void {
  const base = COAST_LEVELS[0];
  base.group = new THREE.Group();
  parent.add(base.group);
  base.state = 'loading';
  void loadCoastlines(base.group, base.file, false).then((entries) => {
    base.entries = entries ?? [];
    base.state = entries ? 'ready' : 'failed';
  });
}

function startQuietLoad(level: CoastLevel): void {
  level.state = 'loading';
  const group = new THREE.Group();
  group.visible = false;
  level.group = group;
  coastlineGroup.add(group);
  void loadCoastlines(group, level.file, true).then((entries) => {
    level.state = entries ? 'ready' : 'failed';
    level.entries = entries ?? [];
    // Hidden until the next level-of-detail pass chooses it.
    setMorphEntriesDormant(level.entries);
  });
}

/** Every frame: picks the detail level for the camera's altitude. */
export function updateCoastlineLOD(): void {
  if (!camera || !coastlineGroup) return;
  const alt = camera.position.length() / EARTH_RADIUS - 1;
  const wanted = wantedCoastLevel(alt, coastShown, COAST_LEVELS);
  if (COAST_LEVELS[wanted].state === 'idle') startQuietLoad(COAST_LEVELS[wanted]);
  const show = coastLevelToShow(
    wanted,
    isMorphAnimating(),
    COAST_LEVELS.map((l) => l.state),
  );
  if (show === coastShown) return;
  coastShown = show;
  COAST_LEVELS.forEach((level, i) => {
    if (level.group) level.group.visible = i === show;
    if (i === 0 || level.entries.length === 0) return;
    if (i === show) activateMorphEntries(level.entries);
    else setMorphEntriesDormant(level.entries);
  });
}
