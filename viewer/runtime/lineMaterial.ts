// The facing-shaded line material every vector layer uses: lines on the far side of the globe (or
// behind the flat map) fade toward a darker colour, so the see-through globe still reads as a sphere.
import * as THREE from 'three';

const VERTEX_SHADER = /* glsl */ `
uniform vec2 pixelOffset;
uniform vec2 viewport;
uniform float flatMorph;
varying float vFacing;
void main() {
  float len = length(position);
  // A vertex at the origin is possible on the flat map at 0° N 0° E.
  vec3 radial = len > 1e-4 ? position / len : vec3(0.0, 0.0, 1.0);
  vec3 localNormal = normalize(mix(radial, vec3(0.0, 0.0, 1.0), flatMorph));
  vec3 worldNormal = normalize(mat3(modelMatrix) * localNormal);
  vec4 worldPosition = modelMatrix * vec4(position, 1.0);
  vec3 viewDir = normalize(cameraPosition - worldPosition.xyz);
  vFacing = dot(worldNormal, viewDir);
  vec4 clip = projectionMatrix * viewMatrix * worldPosition;
  // Lines are one pixel wide; a thicker line is the same geometry drawn again a pixel aside.
  clip.xy += pixelOffset * 2.0 / viewport * clip.w;
  gl_Position = clip;
}
`;

const FRAGMENT_SHADER = /* glsl */ `
uniform vec3 frontColor;
uniform vec3 backColor;
uniform float backDarken;
uniform float opacity;
varying float vFacing;
void main() {
  float t = smoothstep(-0.12, 0.12, vFacing);
  vec3 back = mix(backColor, frontColor, backDarken);
  gl_FragColor = vec4(mix(back, frontColor, t), opacity);
}
`;

export interface FacingShadedUniforms {
  [name: string]: THREE.IUniform;
  pixelOffset: THREE.IUniform<THREE.Vector2>;
  viewport: THREE.IUniform<THREE.Vector2>;
  frontColor: THREE.IUniform<THREE.Color>;
  backColor: THREE.IUniform<THREE.Color>;
  backDarken: THREE.IUniform<number>;
  opacity: THREE.IUniform<number>;
  flatMorph: THREE.IUniform<number>;
}

export type FacingShadedMaterial = THREE.ShaderMaterial & { uniforms: FacingShadedUniforms };

/** Every facing-shaded material made so far; they stay for the life of the page. */
export const facingShadedMaterials: FacingShadedMaterial[] = [];

const current = {
  viewport: new THREE.Vector2(1, 1),
  backDarken: 0.1,
  flatMorph: 0,
};

export function makeFacingShadedLineMaterial(
  frontColor: THREE.Color | string | number,
  backColor: THREE.Color | string | number,
  opacity: number,
  pixelOffset: readonly [number, number] = [0, 0],
): FacingShadedMaterial {
  const uniforms: FacingShadedUniforms = {
    pixelOffset: { value: new THREE.Vector2(pixelOffset[0], pixelOffset[1]) },
    viewport: { value: current.viewport.clone() },
    frontColor: { value: new THREE.Color(frontColor) },
    backColor: { value: new THREE.Color(backColor) },
    backDarken: { value: current.backDarken },
    opacity: { value: opacity },
    flatMorph: { value: current.flatMorph },
  };
  const material = new THREE.ShaderMaterial({
    uniforms,
    vertexShader: VERTEX_SHADER,
    fragmentShader: FRAGMENT_SHADER,
    transparent: true,
    depthWrite: false,
  }) as FacingShadedMaterial;
  facingShadedMaterials.push(material);
  return material;
}

/** The drawing-buffer size in device pixels, written into every material on resize. */
export function setFacingShadedViewport(width: number, height: number): void {
  current.viewport.set(width, height);
  for (const m of facingShadedMaterials) m.uniforms.viewport.value.set(width, height);
}

/** Far-side brightness, 0 = fully dark back colour, 1 = no darkening. */
export function setFacingShadedBackDarken(value: number): void {
  current.backDarken = value;
  for (const m of facingShadedMaterials) m.uniforms.backDarken.value = value;
}

/** Eased morph value: blends the line normals from radial to the map's +Z. */
export function setFacingShadedMorph(m: number): void {
  current.flatMorph = m;
  for (const mat of facingShadedMaterials) mat.uniforms.flatMorph.value = m;
}
