// The quake layer against real three.js objects and the real morph registry, without a page: what is drawn, which
// quakes are fresh, what a rebuild tears down, and how markers are dimmed and flashed. The shaders compute the
// dimming and the flash; the tests read the vertex data and uniforms the shaders get and put them through
// markerShading, the same maths in plain functions.
import * as THREE from 'three';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { QuakeFeature } from './quakeFeature';

Object.assign(globalThis, { document: { getElementById: () => null } });

const sceneObjects = vi.hoisted(() => ({}) as { camera: unknown; quakeGroup: unknown; pulseGroup: unknown });
vi.mock('../runtime/scene', async () => {
  const T = await import('three');
  const camera = new T.PerspectiveCamera(50, 1.5, 0.1, 1000);
  camera.position.set(0, 0, 16);
  camera.lookAt(0, 0, 0);
  Object.assign(sceneObjects, { camera, quakeGroup: new T.Group(), pulseGroup: new T.Group() });
  return { ...sceneObjects, controls: undefined, coreMesh: undefined, innerCoreMesh: undefined, prismEdges: undefined, prismMesh: undefined };
});
vi.mock('../runtime/zoomRails', () => ({ applyZoomRails: () => undefined, BASE_MIN_DISTANCE: 5.3924, baseZoomRailMin: () => 5.3924, computeMaxZoomOutDistance: () => 40 }));
vi.mock('../runtime/translate', () => ({ t: (key: string) => key, getCurrentLang: () => 'en' }));

const { BUILD_SLICE_MARKERS, MARKER_VERTICES, addQuakeLayer, buildQuakes, buildQuakesInSlices, clearQuakes, quakeMarkerCentre, quakeRecords, registerPinnedQuakeDismissal, setQuakeAftershockMode, updateQuakeFacing } = await import('./markers');
const { registerDrawnSetReadout } = await import('./drawnSetReadout');
const { morphTargets, registerMorph, setFlatMode, updateFlatMorph } = await import('../runtime/morph');
const { flatXYZ, latLonDepthToXYZ } = await import('../runtime/projection');
const { WorkPacer } = await import('../runtime/workPacer');
const { pulseRingCount, updatePulseRings } = await import('./pulses');
const { connectorShade, markerShade } = await import('./markerShading');
const { recentBeamCount } = await import('./beams');
const { labelledQuakeCount } = await import('./placeLabels');
const { storeDayTrailLength, storeLayerOpacity, storeMagnitudeWindow } = await import('../runtime/settings');
const { pushDayToTrail, redrawDayTrail, redrawDayTrailPaced, renderDayTrail, resetDayTrail } = await import('./dayTrail');
const { quakeGroup, pulseGroup } = sceneObjects as { quakeGroup: THREE.Group; pulseGroup: THREE.Group };
// The callout and the statistics sit above the quake layer and register themselves at wiring time.
const dismissPinnedQuake = vi.fn();
registerPinnedQuakeDismissal(dismissPinnedQuake);
const updateStats = vi.fn();
registerDrawnSetReadout(updateStats);

const HOUR = 3600_000;
function quake(id: string, mag: number | null, lon: number, depth: number | undefined, ageMs = 400 * 24 * HOUR): QuakeFeature {
  const coordinates = depth === undefined ? [lon, 0] : [lon, 0, depth];
  return { type: 'Feature', id, properties: { mag, time: Date.now() - ageMs, place: id }, geometry: { type: 'Point', coordinates } };
}
type V3 = [number, number, number];
/** One vertex attribute of marker i, checked to be the same on all its corners (the corner number aside). */
const marker = (name: string, i: number): number[] => {
  const attr = quakeRecords[i].layer.mesh.geometry.getAttribute(name);
  const corners = Array.from({ length: MARKER_VERTICES }, (_, c) => i * MARKER_VERTICES + c).map((v) =>
    Array.from(attr.array as Float32Array).slice(v * attr.itemSize, (v + 1) * attr.itemSize),
  );
  const shared = (v: number[]) => (name === 'aShape' ? v.slice(1) : v);
  corners.forEach((v) => expect(shared(v)).toEqual(shared(corners[0])));
  return corners[0];
};
const linesOf = () => quakeGroup.children.filter((c) => c instanceof THREE.LineSegments) as THREE.LineSegments<THREE.BufferGeometry, THREE.ShaderMaterial>[];
const view = (uniforms: Record<string, { value: number }>) => ({
  modelMatrix: quakeGroup.matrixWorld.elements,
  cameraPosition: (sceneObjects.camera as THREE.Camera).position.toArray() as V3,
  morph: uniforms.morph.value,
  backMin: uniforms.backMin.value,
  layerOpacity: uniforms.layerOpacity.value,
  pulseClock: uniforms.pulseClock?.value ?? 0,
});
/** What the marker shader draws for marker i. */
const shadeOf = (i: number) => {
  const [, , phaseOffset, travel] = marker('aShape', i);
  const color = marker('aColor', i);
  return markerShade(marker('position', i) as V3, marker('aFlat', i) as V3, color.slice(0, 3) as V3, color[3], { phaseOffset, travel }, view(quakeRecords[i].layer.mesh.material.uniforms));
};
/** What the connector shader draws at both ends of connector slot s of the first layer. */
const lineShadeOf = (s: number) => {
  const { geometry, material } = linesOf()[0];
  return [2 * s, 2 * s + 1].map((v) => {
    const at = (name: string) => Array.from(geometry.getAttribute(name).array as Float32Array).slice(v * geometry.getAttribute(name).itemSize, (v + 1) * geometry.getAttribute(name).itemSize);
    const color = at('aColor');
    return connectorShade(at('aAnchor') as V3, at('aAnchorFlat') as V3, color.slice(0, 3) as V3, color[3], view(material.uniforms));
  });
};

afterEach(() => {
  clearQuakes();
  storeLayerOpacity('pulses', 1);
  storeMagnitudeWindow(0, 10);
  setQuakeAftershockMode(false);
  if (morphTargets.length) morphTargets.length = 0;
  vi.restoreAllMocks();
});

describe('quake layer', () => {
  it('draws what lies in the magnitude window, a missing magnitude as M0', () => {
    storeMagnitudeWindow(0, 6);
    const drawn = addQuakeLayer(
      [quake('neg', -0.5, 0, 10), quake('none', null, 10, 35), quake('m5', 5, 20, 70), quake('m6.1', 6.1, 30, 10)],
      0.9,
      0.35,
    );
    expect(drawn.map((f) => f.id)).toEqual(['none', 'm5']);
    expect(quakeRecords.map((r) => [r.mag, r.lineIndex])).toEqual([
      [0, 0],
      [5, 1],
    ]);
    expect(marker('aShape', 0)[1]).toBeCloseTo(0.015, 6);
    expect(marker('aColor', 1).slice(0, 3)).toEqual([1, 140 / 255, 66 / 255].map(Math.fround));
    expect(marker('aColor', 0)[3]).toEqual(Math.fround(0.9));
    const hypocentre = latLonDepthToXYZ(0, 20, 70).map(Math.fround);
    expect(marker('position', 1)).toEqual(hypocentre);
    expect(marker('aFlat', 1)).toEqual(flatXYZ(0, 20, 70).map(Math.fround));
    // Its connector runs from the surface point above to the hypocentre, both ends anchored on the marker.
    const connector = linesOf()[0].geometry;
    const ends = (name: string) => Array.from(connector.getAttribute(name).array as Float32Array).slice(6, 12);
    expect(ends('position')).toEqual([...latLonDepthToXYZ(0, 20, 0), ...hypocentre].map(Math.fround));
    expect(ends('aAnchor')).toEqual([...hypocentre, ...hypocentre]);
  });

  it('leaves the group empty and hands an empty list on when nothing is in the window', () => {
    storeMagnitudeWindow(7, 10);
    expect(buildQuakes([quake('a', 5, 0, 10)])).toEqual([]);
    expect(quakeGroup.children).toHaveLength(0);
    expect(updateStats).toHaveBeenLastCalledWith([]);
  });

  it.each([
    ['two fresh and one old', [HOUR, 23.9 * HOUR, 25 * HOUR], false, 2, 1],
    ['all fresh', [HOUR, 2 * HOUR, 3 * HOUR], false, 3, 0],
    ['fresh in aftershock mode', [HOUR, 2 * HOUR, 3 * HOUR], true, 0, 3],
  ])('%s: beams, pulses and labels for the fresh, connectors for the rest', (_name, ages, aftershock, fresh, connectors) => {
    setQuakeAftershockMode(aftershock);
    addQuakeLayer(ages.map((age, i) => quake(`q${i}`, 4, i * 10, 100, age)), 0.9, 0.35);
    expect([recentBeamCount(), pulseRingCount(), labelledQuakeCount()]).toEqual([fresh, fresh, fresh]);
    expect(quakeRecords.filter((r) => r.pulsePhaseOffset !== undefined && r.lineIndex === -1)).toHaveLength(fresh);
    const lines = linesOf();
    expect(lines).toHaveLength(connectors > 0 ? 1 : 0);
    if (connectors > 0) expect(lines[0].geometry.getAttribute('aColor').count).toBe(connectors * 2);
    expect(morphTargets.filter((e) => e.transient)).toHaveLength(connectors > 0 ? 1 : 0);
  });

  it('tears down exactly what the layer made', () => {
    const kept = registerMorph(new THREE.BufferGeometry(), [new THREE.Vector3()], [new THREE.Vector3()]);
    addQuakeLayer([quake('fresh', 5, 0, 50, HOUR), quake('old', 5, 10, 50)], 0.9, 0.35);
    addQuakeLayer([quake('old2', 5, 20, 50)], 0.9, 0.35);
    const disposed = vi.fn();
    quakeGroup.children.forEach((c) => (c as THREE.Mesh).geometry.addEventListener('dispose', disposed));
    expect(morphTargets).toHaveLength(3);
    dismissPinnedQuake.mockClear();
    clearQuakes();
    expect(morphTargets).toEqual([kept]);
    expect(disposed).toHaveBeenCalledTimes(5);
    expect([quakeGroup.children.length, quakeRecords.length, recentBeamCount(), pulseRingCount(), labelledQuakeCount()]).toEqual([
      0, 0, 0, 0, 0,
    ]);
    expect(dismissPinnedQuake).toHaveBeenCalledOnce();
  });
});

describe('a large set built a slice at a time', () => {
  // Two full slices and one marker, the last one fresh; a quake outside the window in the middle.
  const set = () =>
    Array.from({ length: 2 * BUILD_SLICE_MARKERS + 2 }, (_, i) =>
      quake(`q${i}`, i === BUILD_SLICE_MARKERS ? 9 : 3, (i % 360) - 180, 10, i === 2 * BUILD_SLICE_MARKERS + 1 ? HOUR : undefined),
    );
  const shownMeshes = () => quakeGroup.children.filter((c) => c instanceof THREE.Mesh && c.visible && c.geometry.getAttribute('aShape')).length;
  /** Pauses at every look at the clock: the clock moves 20 ms between two readings. */
  function pausingEveryTime(during: () => void) {
    let now = 0;
    vi.spyOn(performance, 'now').mockImplementation(() => (now += 20));
    return new WorkPacer(async () => during());
  }

  it('shows nothing until the last slice is in, then the whole set in order', async () => {
    storeMagnitudeWindow(0, 6);
    addQuakeLayer([quake('old', 4, 0, 10)], 0.9, 0.35);
    const seen: number[][] = [];
    const pacer = pausingEveryTime(() => seen.push([quakeRecords.length, shownMeshes(), recentBeamCount(), labelledQuakeCount()]));
    const drawn = await buildQuakesInSlices(set(), pacer);
    // The old picture went at once; the slices waited hidden, fresh beams and labels with them.
    expect(seen).toEqual([
      [0, 0, 0, 0],
      [0, 0, 0, 0],
    ]);
    expect(drawn).toHaveLength(2 * BUILD_SLICE_MARKERS + 1);
    expect(quakeRecords.map((r) => r.time)).toEqual(drawn!.map((f) => f.properties.time));
    expect(quakeRecords.every((r, i) => r.index === i && r.layer === quakeRecords[0].layer)).toBe(true);
    expect([shownMeshes(), recentBeamCount(), labelledQuakeCount()]).toEqual([1, 1, 1]);
    expect(linesOf().every((l) => l.visible)).toBe(true);
    expect(updateStats).toHaveBeenLastCalledWith(drawn);
  });

  it('gives up when the globe is cleared between slices, leaving nothing of its own', async () => {
    const pacer = pausingEveryTime(() => {
      clearQuakes();
      addQuakeLayer([quake('newer', 4, 0, 10)], 0.9, 0.35);
    });
    const drawn = await buildQuakesInSlices(set(), pacer);
    expect(drawn).toBeNull();
    expect(quakeRecords.map((r) => r.place)).toEqual(['newer']);
    expect(quakeGroup.children).toHaveLength(2);
  });
});

describe('far-side dimming and flash', () => {
  // Longitude −90° faces the camera on +Z; +90° lies on the far side.
  const near = quake('near', 5, -90, 0);
  const far = quake('far', 5, 90, 0);
  const base = [1, 224 / 255, 102 / 255];

  it('dims the far side to the far-side floor, the connectors with it, and nothing on the flat map', () => {
    addQuakeLayer([near, far], 0.9, 0.35);
    updateQuakeFacing();
    shadeOf(0).color.forEach((c, k) => expect(c).toBeCloseTo(base[k], 5));
    shadeOf(1).color.forEach((c, k) => expect(c).toBeCloseTo(base[k] * 0.1, 5));
    expect(shadeOf(1).alpha).toBeCloseTo(0.09, 5);
    expect([...lineShadeOf(0), ...lineShadeOf(1)].map((shade) => +shade.alpha.toFixed(4))).toEqual([0.35, 0.35, 0.035, 0.035]);

    setFlatMode(true);
    updateFlatMorph(1);
    updateQuakeFacing();
    expect(quakeMarkerCentre(quakeRecords[1], new THREE.Vector3()).toArray()).toEqual(flatXYZ(0, 90, 0).map(Math.fround));
    expect(quakeRecords[1].layer.mesh.material.uniforms.morph.value).toBe(1);
    shadeOf(1).color.forEach((c, k) => expect(c).toBeCloseTo(base[k], 5));
    expect(lineShadeOf(1)[0].alpha).toBeCloseTo(0.35, 5);
    setFlatMode(false);
    updateFlatMorph(1);
  });

  it('flashes fresh markers toward white at the rupture, and the far-side flash stays dim', () => {
    const time = 1_700_000_000_000;
    vi.spyOn(Date, 'now').mockReturnValue(time + HOUR);
    addQuakeLayer([{ ...near, properties: { mag: 5, time } }, { ...far, properties: { mag: 5, time } }], 0.9, 0.35);
    // Depth 0: travel share 0.15, spark window 0.0675, peak at 12 % of it.
    const peak = 0.15 * 0.45 * 0.12;
    const offset = (time % 5227) / 5227;
    vi.spyOn(performance, 'now').mockReturnValue((((peak - offset) % 1) + 1) * 5227 + 5227 * 3000);
    updateQuakeFacing();
    const flashed = base.map((c) => c + (1 - c) * 0.55);
    shadeOf(0).color.forEach((c, k) => expect(c).toBeCloseTo(flashed[k], 4));
    shadeOf(1).color.forEach((c, k) => expect(c).toBeCloseTo(flashed[k] * 0.1, 4));
  });

  it('uploads nothing on a still frame, and only the rewritten slots when another display changes an opacity', () => {
    addQuakeLayer([near, far, quake('third', 4, -90, 100)], 0.9, 0.35);
    updateQuakeFacing();
    const buffers = () => [quakeRecords[0].layer.mesh.geometry, linesOf()[0].geometry].flatMap((g) => Object.values(g.attributes).map((a) => (a as THREE.BufferAttribute).version));
    const before = buffers();
    updateQuakeFacing();
    updateQuakeFacing();
    expect(buffers()).toEqual(before);

    quakeRecords[1].baseOpacity = 0;
    quakeRecords[2].lineBaseOpacity = 1;
    expect(shadeOf(1).alpha).toBe(0);
    expect(lineShadeOf(2)[0].alpha).toBeCloseTo(1, 5);
    updateQuakeFacing();
    const { markerColor, lineColor } = quakeRecords[1].layer;
    expect([markerColor.updateRange, lineColor?.updateRange]).toEqual([
      { offset: MARKER_VERTICES * 4, count: MARKER_VERTICES * 4 },
      { offset: 16, count: 8 },
    ]);
    expect(buffers().filter((v, k) => v !== before[k])).toHaveLength(2);
  });
});

describe('recent-activity pulse', () => {
  const PERIOD = 5227;
  const time = 1_700_000_000_000;
  const fresh = (id: string, depth: number) => ({ ...quake(id, 6, -90, depth), properties: { mag: 6, time, place: id } });
  const offset = (time % PERIOD) / PERIOD;
  /** Runs the per-frame passes at each share of the pulse cycle and reports what was drawn. */
  function overCycle(look: () => void): void {
    vi.spyOn(Date, 'now').mockReturnValue(time + HOUR);
    for (let share = 0; share < 1; share += 0.01) {
      vi.spyOn(performance, 'now').mockReturnValue((((share - offset) % 1) + 1) * PERIOD);
      updateQuakeFacing();
      updatePulseRings();
      look();
    }
  }
  const meshes = (group: THREE.Group, geometry: typeof THREE.BufferGeometry) =>
    group.children.filter((c): c is THREE.Mesh => c instanceof THREE.Mesh && c.geometry instanceof geometry);
  const shown = (m: THREE.Mesh) => m.visible && (m.material as THREE.ShaderMaterial).uniforms?.opacity?.value !== 0;

  it('gives a surface quake a ring but neither a shell, nor a beam, nor a hairline; a deep one all three', () => {
    vi.spyOn(Date, 'now').mockReturnValue(time + HOUR);
    addQuakeLayer([fresh('surface', 0), fresh('deep', 300)], 0.9, 0.35);
    expect(pulseRingCount()).toBe(2);
    const seen = { surfaceRing: false, surfaceShell: false, deepShell: false, beams: new Set<number>() };
    const [surfaceShell, deepShell] = meshes(pulseGroup, THREE.SphereGeometry);
    const [surfaceRing] = pulseGroup.children.filter((c) => c instanceof THREE.Mesh && !(c.geometry instanceof THREE.SphereGeometry)) as THREE.Mesh[];
    const beams = meshes(quakeGroup, THREE.CylinderGeometry);
    expect(beams).toHaveLength(2);
    overCycle(() => {
      seen.surfaceRing ||= shown(surfaceRing);
      seen.surfaceShell ||= shown(surfaceShell);
      seen.deepShell ||= shown(deepShell);
      beams.forEach((b, i) => b.visible && b.scale.y > 1e-4 && seen.beams.add(i));
    });
    expect(seen).toEqual({ surfaceRing: true, surfaceShell: false, deepShell: true, beams: new Set([1]) });
    expect(linesOf().every((l) => ((l as THREE.LineSegments).geometry.drawRange.count ?? 0) === 0 || !l.visible)).toBe(true);
  });

  it('hides rings and shells at Pulses opacity 0 while the marker flash goes on', () => {
    vi.spyOn(Date, 'now').mockReturnValue(time + HOUR);
    addQuakeLayer([fresh('deep', 300)], 0.9, 0.35);
    storeLayerOpacity('pulses', 0);
    const base = marker('aColor', 0).slice(0, 3);
    let pulseDrawn = false;
    let flashed = false;
    overCycle(() => {
      pulseDrawn ||= pulseGroup.children.some((c) => c instanceof THREE.Mesh && shown(c));
      flashed ||= shadeOf(0).color.some((c, k) => c > base[k] + 0.05);
    });
    expect({ pulseDrawn, flashed }).toEqual({ pulseDrawn: false, flashed: true });
  });
});

describe('day trail drawing', () => {
  const dayOf = (n: number) => new Date(2024, 0, 1 + n);
  /** Day n: two past quakes, placed by the day so that each day's markers are told apart. */
  const pushDay = (n: number) => pushDayToTrail(dayOf(n), [quake(`d${n}a`, 4, n, 10), quake(`d${n}b`, 5, n + 0.5, 60)]);
  const drawnIds = () => quakeRecords.map((r) => r.place);
  const layerMeshes = () => quakeGroup.children.filter((c): c is THREE.Mesh => c instanceof THREE.Mesh);

  afterEach(() => {
    resetDayTrail();
    storeDayTrailLength(7);
  });

  it('draws only the day a step adds and takes away only the day that left, keeping the others as drawn', () => {
    storeDayTrailLength(3);
    for (const n of [0, 1, 2]) {
      pushDay(n);
      renderDayTrail();
    }
    const [, day1, day2] = layerMeshes();
    const disposed = vi.fn();
    layerMeshes()[0].geometry.addEventListener('dispose', disposed);
    pushDay(3);
    renderDayTrail();
    expect(drawnIds()).toEqual(['d1a', 'd1b', 'd2a', 'd2b', 'd3a', 'd3b']);
    expect(layerMeshes().slice(0, 2)).toEqual([day1, day2]);
    expect(disposed).toHaveBeenCalledOnce();
    // One connector batch per day in the morph pass, none left behind by the day taken away.
    expect(morphTargets.filter((e) => e.transient)).toHaveLength(3);
    expect(quakeGroup.children).toHaveLength(6);
    expect(updateStats).toHaveBeenLastCalledWith(expect.objectContaining({ length: 6 }));
  });

  it('moves a day shown again to the newest end, drawn once', () => {
    for (const n of [0, 1, 2]) {
      pushDay(n);
      renderDayTrail();
    }
    pushDay(1);
    renderDayTrail();
    expect(drawnIds()).toEqual(['d0a', 'd0b', 'd2a', 'd2b', 'd1a', 'd1b']);
    expect(quakeGroup.children).toHaveLength(6);
  });

  it('keeps its days under a set drawn over them for a while (a replay), and draws them again afterwards', async () => {
    for (const n of [0, 1]) pushDay(n);
    renderDayTrail();
    buildQuakes([quake('replay', 5, 40, 10)]);
    expect(drawnIds()).toEqual(['replay']);
    expect(await redrawDayTrailPaced()).toBe(true);
    expect(drawnIds()).toEqual(['d0a', 'd0b', 'd1a', 'd1b']);
  });

  it('draws everything again after a clear, and on a redraw with the new magnitude window', () => {
    pushDay(0);
    renderDayTrail();
    clearQuakes();
    pushDay(1);
    renderDayTrail();
    expect(drawnIds()).toEqual(['d0a', 'd0b', 'd1a', 'd1b']);
    storeMagnitudeWindow(4.5, 10);
    redrawDayTrail();
    expect(drawnIds()).toEqual(['d0b', 'd1b']);
    expect(morphTargets.filter((e) => e.transient)).toHaveLength(2);
  });

  it('builds a long trail hidden between pauses and shows it whole; a play step that takes over wins', async () => {
    for (const n of [0, 1, 2]) pushDay(n);
    let now = 0;
    vi.spyOn(performance, 'now').mockImplementation(() => (now += 20));
    const seen: number[] = [];
    expect(await redrawDayTrailPaced(new WorkPacer(async () => void seen.push(quakeRecords.length, layerMeshes().filter((m) => m.visible).length)))).toBe(true);
    expect(seen).toEqual([0, 0, 0, 0]);
    expect(drawnIds()).toEqual(['d0a', 'd0b', 'd1a', 'd1b', 'd2a', 'd2b']);
    // The trail is drawn as usual: the next step adds a day in place.
    pushDay(3);
    renderDayTrail();
    expect(layerMeshes()).toHaveLength(4);

    const taken = redrawDayTrailPaced(new WorkPacer(async () => {
      pushDay(4);
      renderDayTrail();
    }));
    expect(await taken).toBe(false);
    expect(drawnIds()).toEqual(['d0a', 'd0b', 'd1a', 'd1b', 'd2a', 'd2b', 'd3a', 'd3b', 'd4a', 'd4b']);
    expect(layerMeshes().every((m) => m.visible)).toBe(true);
  });

  it('takes a day with fresh quakes away by drawing the trail again, so no beam or ring outlives it', () => {
    storeDayTrailLength(1);
    pushDayToTrail(dayOf(0), [quake('fresh', 5, 0, 50, HOUR)]);
    renderDayTrail();
    expect(recentBeamCount()).toBe(1);
    pushDay(1);
    renderDayTrail();
    expect([drawnIds(), recentBeamCount(), pulseRingCount()]).toEqual([['d1a', 'd1b'], 0, 0]);
  });
});
