// Applying an opacity multiplier to every material under a scene object. Each material remembers the
// opacity it was built with the first time it is touched, and every later application sets
// base × multiplier, so repeated calls never compound.
//
// Written against the few fields it needs (no engine import), so the rule is testable on plain objects.

export interface OpacityMaterial {
  opacity: number;
  transparent: boolean;
  needsUpdate?: boolean;
  /** Custom shaders carry their opacity in a uniform instead of the material field. */
  uniforms?: { [name: string]: { value: unknown } | undefined };
}

export interface OpacityNode {
  material?: OpacityMaterial | OpacityMaterial[] | null;
  traverse(visit: (node: OpacityNode) => void): void;
}

const _baseOpacity = new WeakMap<OpacityMaterial, number>();

function opacityUniform(mat: OpacityMaterial): { value: unknown } | null {
  const u = mat.uniforms?.opacity;
  return u && typeof u.value === 'number' ? u : null;
}

function applyMaterialOpacity(mat: OpacityMaterial, f: number): void {
  const uniform = opacityUniform(mat);
  let base = _baseOpacity.get(mat);
  if (base === undefined) {
    base = uniform ? (uniform.value as number) : mat.opacity;
    _baseOpacity.set(mat, base);
  }
  if (uniform) {
    uniform.value = base * f;
    return;
  }
  mat.opacity = base * f;
  // Blending is part of the compiled program; once on it stays on, so returning to 1 costs no recompile.
  if (f < 1 && !mat.transparent) {
    mat.transparent = true;
    mat.needsUpdate = true;
  }
}

/** Sets every material under `root` (the root included) to its base opacity × `f`. */
export function applyObjectOpacity(root: OpacityNode | null | undefined, f: number): void {
  if (!root) return;
  root.traverse((node) => {
    const m = node.material;
    if (!m) return;
    if (Array.isArray(m)) {
      for (const mat of m) applyMaterialOpacity(mat, f);
    } else {
      applyMaterialOpacity(m, f);
    }
  });
}
