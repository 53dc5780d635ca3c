// The settings panel against the real morph state and a minimal page model: the rows the flat map pins
// show 0.00 and 1.00, and switching back shows the user's values, including a value set meanwhile.
import { beforeAll, describe, expect, it, vi } from 'vitest';

class FakeElement {
  textContent = '';
  value = '';
  disabled = false;
  checked = false;
  readonly style: Record<string, string> = {};
  readonly classes = new Set<string>();
  readonly attributes = new Map<string, string>();
  readonly classList = {
    toggle: (name: string, on: boolean) => (on ? this.classes.add(name) : this.classes.delete(name)),
  };
  addEventListener(): void {}
  setAttribute(name: string, v: string): void {
    this.attributes.set(name, v);
  }
}
class FakeInput extends FakeElement {}

const elements = new Map<string, FakeElement>();
for (const id of ['rotSpeed', 'backDarken', 'globeOpacityRange', 'earthTexRange', 'quakeSize', 'quakeSizeAutoToggle', 'trailLength']) {
  elements.set(id, new FakeInput());
}
for (const id of ['rowRotSpeed', 'rowBackDarken', 'rotVal', 'backDarkenVal', 'opacityVal', 'depthScaleHint']) {
  elements.set(id, new FakeElement());
}
Object.assign(globalThis, {
  HTMLInputElement: FakeInput,
  document: {
    getElementById: (id: string) => elements.get(id) ?? null,
    querySelectorAll: () => [],
  },
});

const surfaces = vi.hoisted(() => ({
  globeMesh: { material: { opacity: 0.25 } },
  prismMesh: { material: { opacity: 0 } },
}));
vi.mock('../runtime/scene', () => ({
  camera: undefined,
  controls: undefined,
  coreMesh: undefined,
  innerCoreMesh: undefined,
  prismEdges: undefined,
  prismMesh: surfaces.prismMesh,
  globeMesh: surfaces.globeMesh,
  setEarthTexture: () => undefined,
}));
vi.mock('../quakes/markers', () => ({ buildQuakes: () => [] }));
vi.mock('../quakes/allFeatures', () => ({ getAllFeatures: () => [] }));
vi.mock('../quakes/dayTrail', () => ({ dayTrailDayCount: () => 0, renderDayTrail: () => undefined, trimDayTrail: () => undefined }));
vi.mock('./i18n', () => ({ t: (key: string) => key }));

const { setFlatMode, effectiveBackMinBrightness, updateFlatMorph } = await import('../runtime/morph');
const { makeFacingShadedLineMaterial } = await import('../runtime/lineMaterial');
const { wireSettingsPanel } = await import('./settingsPanel');
const { setBackDarken, setGlobeOpacity, setRotationSpeed } = await import('./settingsSetters');
const { getQuakeBackMinBrightness, getRotationSpeed } = await import('../runtime/settings');

function row(prefix: 'Rot' | 'BackDarken'): { text: string; slider: string; disabled: boolean; pinned: boolean } {
  const ids = prefix === 'Rot' ? ['rowRotSpeed', 'rotSpeed', 'rotVal'] : ['rowBackDarken', 'backDarken', 'backDarkenVal'];
  const [rowEl, slider, out] = ids.map((id) => elements.get(id)!);
  return { text: out.textContent, slider: slider.value, disabled: slider.disabled, pinned: rowEl.classes.has('is-disabled') };
}

beforeAll(() => {
  wireSettingsPanel();
});

describe('globe-only settings rows', () => {
  it('start at the defaults on the globe', () => {
    expect(row('Rot')).toEqual({ text: '0.00', slider: '0', disabled: false, pinned: false });
    expect(row('BackDarken')).toEqual({ text: '0.10', slider: '0.1', disabled: false, pinned: false });
    expect(elements.get('opacityVal')!.textContent).toBe('0.25');
  });

  it('pin to 0.00 and 1.00 on the flat map and give back the user values, also one set meanwhile', () => {
    setRotationSpeed(0.13);
    setBackDarken(0.5);
    expect(row('Rot').text).toBe('0.13');
    expect(row('BackDarken').text).toBe('0.50');

    setFlatMode(true);
    expect(row('Rot')).toEqual({ text: '0.00', slider: '0', disabled: true, pinned: true });
    expect(row('BackDarken')).toEqual({ text: '1.00', slider: '1', disabled: true, pinned: true });
    expect(getRotationSpeed()).toBe(0.13);

    // A value written while pinned is kept but does not replace the pinned display.
    setBackDarken(0.3);
    expect(row('BackDarken').text).toBe('1.00');
    expect(getQuakeBackMinBrightness()).toBe(0.3);
    updateFlatMorph(0.9);
    expect(effectiveBackMinBrightness()).toBeCloseTo(1, 12);

    setFlatMode(false);
    expect(row('Rot')).toEqual({ text: '0.13', slider: '0.13', disabled: false, pinned: false });
    expect(row('BackDarken')).toEqual({ text: '0.30', slider: '0.3', disabled: false, pinned: false });
    updateFlatMorph(0.9);
    expect(effectiveBackMinBrightness()).toBeCloseTo(0.3, 12);
  });

  it('darkens every facing-shaded line material at once, including ones made later', () => {
    const a = makeFacingShadedLineMaterial(0xffffff, 0x000000, 1);
    const b = makeFacingShadedLineMaterial(0xff8800, 0x000000, 0.6);
    setBackDarken(0.74);
    const c = makeFacingShadedLineMaterial(0xffffff, 0x000000, 1);
    expect([a, b, c].map((m) => m.uniforms.backDarken.value)).toEqual([0.74, 0.74, 0.74]);
  });

  it('sets the globe surface and the prism from one globe opacity', () => {
    setGlobeOpacity(0.6);
    expect(surfaces.globeMesh.material.opacity).toBe(0.6);
    expect(elements.get('opacityVal')!.textContent).toBe('0.60');
    // The prism follows the eased morph: invisible on the globe.
    expect(surfaces.prismMesh.material.opacity).toBe(0);
  });
});
