// Whether a frame would draw anything the last drawing did not show. A still globe costs nothing this way:
// with a software renderer a drawing takes a large part of a core, and most frames of a resting view would
// draw the same picture again. The record is taken from everything the renderer reads — the camera, the
// drawing size, and every shown object's placement, geometry versions and material values — so no module
// has to say that it changed something. Whatever the renderer cannot see through these (a resized canvas,
// which the browser clears) asks for a drawing with `requestDrawing`.
import type * as THREE from 'three';

/** The values of one frame's record, written in order and compared with the previous frame's. */
class FrameRecord {
  private values = new Float64Array(4096);
  private length = 0;
  private previousLength = -1;
  private changed = false;

  begin(): void {
    this.previousLength = this.length;
    this.length = 0;
    this.changed = false;
  }

  add(value: number): void {
    if (this.length === this.values.length) {
      const grown = new Float64Array(this.values.length * 2);
      grown.set(this.values);
      this.values = grown;
    }
    // NaN never equals itself; it is kept as a value of its own.
    const v = Number.isNaN(value) ? Number.MAX_VALUE : value;
    if (this.values[this.length] !== v) {
      this.values[this.length] = v;
      this.changed = true;
    }
    this.length += 1;
  }

  addAll(values: ArrayLike<number>): void {
    for (let i = 0; i < values.length; i++) this.add(values[i]);
  }

  /** Whether this frame's record differs from the previous one. */
  end(): boolean {
    return this.changed || this.length !== this.previousLength;
  }
}

const record = new FrameRecord();
let _drawingRequested = true;

/** The next frame draws whatever its record says; for changes the record cannot see. */
export function requestDrawing(): void {
  _drawingRequested = true;
}

type Loose = Record<string, unknown>;

// Vertex data has no id of its own; a replaced attribute starts again at version 0, so it is told apart by one.
const attributeIds = new WeakMap<object, number>();
let nextAttributeId = 1;

function attributeId(attribute: object): number {
  let id = attributeIds.get(attribute);
  if (id === undefined) {
    id = nextAttributeId++;
    attributeIds.set(attribute, id);
  }
  return id;
}

/** Vertex data as the renderer uploads it: which array, and how often it was marked for upload. */
function addVertexData(attribute: THREE.BufferAttribute | THREE.InterleavedBufferAttribute): void {
  record.add(attributeId(attribute));
  record.add((attribute as THREE.BufferAttribute).version);
}

function isTexture(value: unknown): value is THREE.Texture {
  return typeof value === 'object' && value !== null && (value as { isTexture?: boolean }).isTexture === true;
}

/** A value a material or a uniform holds: numbers, flags, colours, vectors, matrices, textures and lists of them. */
function addValue(value: unknown): void {
  if (typeof value === 'number') record.add(value);
  else if (typeof value === 'boolean') record.add(value ? 1 : 0);
  else if (value === null || typeof value !== 'object') record.add(-1);
  else if (isTexture(value)) {
    record.add(value.id);
    record.add(value.version);
  } else if ((value as { isColor?: boolean }).isColor) {
    const c = value as THREE.Color;
    record.add(c.r);
    record.add(c.g);
    record.add(c.b);
  } else if ('elements' in value) record.addAll((value as { elements: ArrayLike<number> }).elements);
  else if ((value as { isVector2?: boolean }).isVector2 || (value as { isVector3?: boolean }).isVector3 || (value as { isVector4?: boolean }).isVector4) {
    const v = value as { x: number; y: number; z?: number; w?: number };
    record.add(v.x);
    record.add(v.y);
    record.add(v.z ?? 0);
    record.add(v.w ?? 0);
  } else if (Array.isArray(value) || ArrayBuffer.isView(value)) {
    const list = value as ArrayLike<unknown>;
    record.add(list.length);
    for (let i = 0; i < list.length; i++) addValue(list[i]);
  }
}

function addMaterial(material: THREE.Material): void {
  record.add(material.id);
  record.add(material.version);
  // Every plain setting of the material (opacity, size, side, blending, colour, map…) as it stands.
  for (const key in material) {
    if (key === 'uniforms' || key === 'userData' || key.startsWith('_')) continue;
    const value = (material as unknown as Loose)[key];
    if (typeof value === 'number' || typeof value === 'boolean' || isTexture(value) || (value as { isColor?: boolean } | null)?.isColor) addValue(value);
  }
  const uniforms = (material as THREE.ShaderMaterial).uniforms;
  if (uniforms) for (const name in uniforms) addValue(uniforms[name].value);
}

function addGeometry(geometry: THREE.BufferGeometry): void {
  record.add(geometry.id);
  record.add(geometry.drawRange.start);
  record.add(geometry.drawRange.count);
  record.add((geometry as THREE.InstancedBufferGeometry).instanceCount ?? -1);
  if (geometry.index) addVertexData(geometry.index);
  for (const name in geometry.attributes) {
    const attribute = geometry.attributes[name] as THREE.BufferAttribute;
    addVertexData(attribute);
    record.add(attribute.count);
  }
  for (const group of geometry.groups) {
    record.add(group.start);
    record.add(group.count);
  }
}

function addObject(object: THREE.Object3D): void {
  record.add(object.id);
  record.add(object.visible ? 1 : 0);
  if (!object.visible) return;
  record.add(object.renderOrder);
  record.addAll(object.matrixWorld.elements);
  const drawable = object as THREE.Mesh;
  if (drawable.geometry) addGeometry(drawable.geometry as THREE.BufferGeometry);
  if (drawable.material) {
    const materials = Array.isArray(drawable.material) ? drawable.material : [drawable.material];
    for (const material of materials) addMaterial(material);
  }
  const instanced = object as THREE.InstancedMesh;
  if (instanced.isInstancedMesh) {
    record.add(instanced.count);
    addVertexData(instanced.instanceMatrix);
    if (instanced.instanceColor) addVertexData(instanced.instanceColor);
  }
  const light = object as THREE.Light;
  if (light.isLight) {
    record.add(light.intensity);
    addValue(light.color);
  }
  record.add(object.children.length);
  for (const child of object.children) addObject(child);
}

/**
 * Whether this frame must draw: something the renderer reads differs from the last frame's record, or a
 * drawing was asked for. Brings the scene's placements up to date first, as the drawing itself would.
 */
export function frameNeedsDrawing(scene: THREE.Scene, camera: THREE.Camera, renderer: THREE.WebGLRenderer, size: THREE.Vector2): boolean {
  scene.updateMatrixWorld();
  if (camera.parent === null) camera.updateMatrixWorld();
  record.begin();
  record.addAll(camera.matrixWorld.elements);
  record.addAll(camera.projectionMatrix.elements);
  renderer.getDrawingBufferSize(size);
  record.add(size.x);
  record.add(size.y);
  addValue(scene.background);
  addObject(scene);
  const changed = record.end();
  const draw = changed || _drawingRequested;
  _drawingRequested = false;
  return draw;
}
