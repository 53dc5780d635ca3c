import { describe, expect, it } from 'vitest';
import { applyObjectOpacity, type OpacityMaterial, type OpacityNode } from './objectOpacity';

function node(material: OpacityNode['material'], children: OpacityNode[] = []): OpacityNode {
  const self: OpacityNode = {
    material,
    traverse(visit) {
      visit(self);
      for (const c of children) c.traverse(visit);
    },
  };
  return self;
}

function plain(opacity: number, transparent = true): OpacityMaterial {
  return { opacity, transparent, needsUpdate: false };
}

function shader(opacity: number): OpacityMaterial {
  // The material field deliberately differs: a shader's own opacity field is not what it draws with.
  return { opacity: 1, transparent: true, uniforms: { opacity: { value: opacity }, backDarken: { value: 0.1 } } };
}

describe('applyObjectOpacity', () => {
  it.each([
    ['50 then 100 restores the built opacity', [0.5, 1], 0.8],
    ['50 twice stays at half, never a quarter', [0.5, 0.5], 0.4],
    ['0 then 40 lands on 40 % of base', [0, 0.4], 0.32],
    ['40, 70, 25 ends at 25 % of base', [0.4, 0.7, 0.25], 0.2],
  ])('%s', (_name, steps, want) => {
    const line = plain(0.8);
    const uni = shader(0.8);
    const arr = [plain(0.8), plain(0.8)];
    const root = node(null, [node(line), node(uni, [node(arr)])]);
    for (const f of steps) applyObjectOpacity(root, f);
    expect(line.opacity).toBeCloseTo(want, 12);
    expect(uni.uniforms?.opacity?.value as number).toBeCloseTo(want, 12);
    expect(uni.opacity).toBe(1);
    for (const m of arr) expect(m.opacity).toBeCloseTo(want, 12);
  });

  it('includes the root itself and leaves objects without material alone', () => {
    const rootMat = plain(0.6);
    const root = node(rootMat, [node(undefined), node(null)]);
    applyObjectOpacity(root, 0.5);
    expect(rootMat.opacity).toBeCloseTo(0.3, 12);
    expect(() => applyObjectOpacity(null, 0.5)).not.toThrow();
  });

  it('switches an opaque material to transparent drawing once and keeps it there', () => {
    const opaque = plain(1, false);
    const root = node(opaque);
    applyObjectOpacity(root, 1);
    expect(opaque.transparent).toBe(false);
    expect(opaque.needsUpdate).toBe(false);
    applyObjectOpacity(root, 0.3);
    expect(opaque.transparent).toBe(true);
    expect(opaque.needsUpdate).toBe(true);
    opaque.needsUpdate = false;
    applyObjectOpacity(root, 1);
    expect(opaque.transparent).toBe(true);
    expect(opaque.needsUpdate).toBe(false);
    expect(opaque.opacity).toBe(1);
  });

  it('never changes the blending of a shader material with an opacity uniform', () => {
    const uni: OpacityMaterial = { opacity: 1, transparent: false, needsUpdate: false, uniforms: { opacity: { value: 1 } } };
    applyObjectOpacity(node(uni), 0.5);
    expect(uni.transparent).toBe(false);
    expect(uni.needsUpdate).toBe(false);
  });

  it('a material added later is based on its own built opacity', () => {
    const first = plain(0.9);
    const children: OpacityNode[] = [node(first)];
    const root = node(null, children);
    applyObjectOpacity(root, 0.5);
    const late = plain(0.6);
    children.push(node(late));
    applyObjectOpacity(root, 0.5);
    expect(first.opacity).toBeCloseTo(0.45, 12);
    expect(late.opacity).toBeCloseTo(0.3, 12);
  });
});
