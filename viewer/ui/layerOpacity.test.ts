import { describe, expect, it, vi } from 'vitest';
import type { OpacityMaterial, OpacityNode } from './objectOpacity';

// A plain stand-in for the scene's layer groups: a group whose children can arrive later.
function group(): OpacityNode & { children: OpacityNode[] } {
  const g = {
    material: null,
    children: [] as OpacityNode[],
    traverse(visit: (n: OpacityNode) => void) {
      visit(g);
      for (const c of g.children) c.traverse(visit);
    },
  };
  return g;
}

function lines(opacity: number): OpacityNode & { material: OpacityMaterial } {
  const n = {
    material: { opacity: 1, transparent: true, uniforms: { opacity: { value: opacity } } } as OpacityMaterial,
    traverse(visit: (n: OpacityNode) => void) {
      visit(n);
    },
  };
  return n;
}

const groups = vi.hoisted(() => ({}) as Record<string, unknown>);
vi.mock('../runtime/scene', () => ({
  get plateBoundaryGroup() {
    return groups.plates;
  },
  get coastlineGroup() {
    return groups.continents;
  },
  get graticuleGroup() {
    return groups.graticule;
  },
  get volcanoGroup() {
    return groups.volcanoes;
  },
  get heatFlowGroup() {
    return groups.heatFlow;
  },
  get massChangeGroup() {
    return groups.grace;
  },
}));

const { refreshStaticLayerOpacities, registerSlabMaterial, setLayerOpacity } = await import('./layerOpacity');
const { getLayerOpacity } = await import('../runtime/settings');

function uniformOf(n: { material: OpacityMaterial }): number {
  return n.material.uniforms?.opacity?.value as number;
}

describe('layer opacity', () => {
  it('a plate-boundary layer that arrives after its opacity was set shows it within 30 frames', () => {
    groups.plates = undefined;
    setLayerOpacity('plates', 0.4);
    expect(getLayerOpacity('plates')).toBe(0.4);

    const plates = group();
    groups.plates = plates;
    const boundaries = lines(0.9);
    plates.children.push(boundaries);
    let frames = 0;
    while (Math.abs(uniformOf(boundaries) - 0.36) > 1e-12 && frames < 60) {
      refreshStaticLayerOpacities();
      frames += 1;
    }
    expect(frames).toBeLessThanOrEqual(30);
    expect(uniformOf(boundaries)).toBeCloseTo(0.36, 12);

    // Further refreshes re-apply from the remembered base, never compounding.
    for (let i = 0; i < 90; i++) refreshStaticLayerOpacities();
    expect(uniformOf(boundaries)).toBeCloseTo(0.36, 12);
  });

  it('refreshes only dimmed layers', () => {
    const grid = group();
    groups.graticule = grid;
    setLayerOpacity('graticule', 1);
    const late = lines(0.5);
    late.material.uniforms!.opacity!.value = 0.5;
    grid.children.push(late);
    // A layer at full opacity is left to its own builder: a later value it sets is not overwritten.
    for (let i = 0; i < 30; i++) refreshStaticLayerOpacities();
    late.material.uniforms!.opacity!.value = 0.7;
    for (let i = 0; i < 30; i++) refreshStaticLayerOpacities();
    expect(uniformOf(late)).toBe(0.7);
  });

  it('sets the shared slab material to the multiplier itself', () => {
    const slab: OpacityMaterial = { opacity: 0.45, transparent: true };
    registerSlabMaterial(() => slab);
    setLayerOpacity('slab', 0.8);
    expect(slab.opacity).toBe(0.8);
    setLayerOpacity('slab', 0.8);
    expect(slab.opacity).toBe(0.8);
  });

  it('stores dynamic layer multipliers without a scene object', () => {
    setLayerOpacity('quakes', 0.35);
    setLayerOpacity('depthLines', 0);
    expect(getLayerOpacity('quakes')).toBe(0.35);
    expect(getLayerOpacity('depthLines')).toBe(0);
  });
});
