// The 3D scene's shared objects: renderer, camera, orbit control, the globe group with its surface, photo
// skin, flat-map prism and layer groups, the core shells, and the quake and pulse groups. Every subsystem
// takes them from here; sceneSetup.ts puts them together once at start-up.
import * as THREE from 'three';
import { OrbitControls } from 'three/examples/jsm/controls/OrbitControls';
import { frameNeedsDrawing, requestDrawing } from './drawnState';
import { setFacingShadedViewport } from './lineMaterial';
import { EARTH_RADIUS, FLAT_DEPTH_BASE, FLAT_H, FLAT_W, mobileCameraDistance } from './projection';

export const NARROW_WINDOW_PX = 768;
const CAMERA_FOV = 50;
const PHOTO_SKIN_DEFAULT_OPACITY = 0.2;
const GLOBE_OPACITY_DEFAULT = 0.25;

export const scene = new THREE.Scene();
export const camera = new THREE.PerspectiveCamera(CAMERA_FOV, window.innerWidth / window.innerHeight, 0.1, 1000);
export let renderer: THREE.WebGLRenderer | undefined;
export let controls: OrbitControls | undefined;

export const globe = new THREE.Group();
export let globeMesh: THREE.Mesh<THREE.SphereGeometry, THREE.MeshPhongMaterial> | undefined;
export let earthSkinMesh: THREE.Mesh<THREE.SphereGeometry, THREE.MeshBasicMaterial> | undefined;
export let prismMesh: THREE.Mesh<THREE.BoxGeometry, THREE.MeshPhongMaterial> | undefined;
export let prismEdges: THREE.LineSegments<THREE.EdgesGeometry, THREE.LineBasicMaterial> | undefined;
export let coreMesh: THREE.Mesh<THREE.SphereGeometry, THREE.MeshBasicMaterial> | undefined;
export let innerCoreMesh: THREE.Mesh<THREE.SphereGeometry, THREE.MeshBasicMaterial> | undefined;

export const graticuleGroup = new THREE.Group();
export const heatFlowGroup = new THREE.Group();
export const massChangeGroup = new THREE.Group();
export const slabGroup = new THREE.Group();
export const coastlineGroup = new THREE.Group();
export const plateBoundaryGroup = new THREE.Group();
export const volcanoGroup = new THREE.Group();
export const quakeGroup = new THREE.Group();
export const pulseGroup = new THREE.Group();

export const raycaster = new THREE.Raycaster();
/** Pointer position in normalised device coordinates; starts off screen. */
export const mouse = new THREE.Vector2(-10, -10);
export let canvasWrap: HTMLElement | null = null;
export let tooltip: HTMLElement | null = null;

let _earthTextureLoaded = false;
let _photoSkinOpacity = PHOTO_SKIN_DEFAULT_OPACITY;

export function isNarrowWindow(): boolean {
  return window.innerWidth <= NARROW_WINDOW_PX;
}

/** The renderer's drawing-buffer size in device pixels; (1, 1) before the renderer exists. */
export function currentDrawingBufferSize(): THREE.Vector2 {
  const size = new THREE.Vector2(1, 1);
  return renderer ? renderer.getDrawingBufferSize(size) : size;
}

/** Photo-skin opacity; 0 hides it. Before the photo arrives the value is only remembered. */
export function setEarthTexture(v: number): void {
  _photoSkinOpacity = v;
  if (earthSkinMesh && _earthTextureLoaded) {
    earthSkinMesh.material.opacity = v;
    earthSkinMesh.visible = v > 0;
  }
  const label = document.getElementById('earthTexVal');
  if (label) label.textContent = v.toFixed(2);
}

function makeSurfaceMaterial(opacity: number): THREE.MeshPhongMaterial {
  return new THREE.MeshPhongMaterial({
    color: 0x0c0e11,
    shininess: 4,
    specular: 0x16181b,
    transparent: true,
    opacity,
    side: THREE.DoubleSide,
    depthWrite: false,
  });
}

/** The globe's dark surface; returns its geometry for the morph to unroll. */
export function makeGlobeSurface(): THREE.SphereGeometry {
  const geo = new THREE.SphereGeometry(EARTH_RADIUS, 96, 96);
  globeMesh = new THREE.Mesh(geo, makeSurfaceMaterial(GLOBE_OPACITY_DEFAULT));
  globeMesh.renderOrder = 1;
  globe.add(globeMesh);
  return geo;
}

/** The photo skin, shown once the photo has arrived; returns its geometry for the morph to unroll. */
export function makePhotoSkin(): THREE.SphereGeometry {
  const geo = new THREE.SphereGeometry(EARTH_RADIUS * 1.001, 96, 96);
  const material = new THREE.MeshBasicMaterial({
    color: 0x8c8c8c,
    transparent: true,
    opacity: 0,
    depthWrite: false,
  });
  const skin = new THREE.Mesh(geo, material);
  skin.renderOrder = 2;
  skin.visible = false;
  earthSkinMesh = skin;
  globe.add(skin);
  new THREE.TextureLoader().load(
    'data/earth.jpg',
    (texture) => {
      texture.anisotropy = 4;
      material.map = texture;
      material.needsUpdate = true;
      _earthTextureLoaded = true;
      setEarthTexture(_photoSkinOpacity);
      // Read by whatever waits for the finished globe (the automated page checks among them).
      document.documentElement.dataset.earthPhoto = 'loaded';
    },
    undefined,
    () => {
      console.warn('Earth texture unavailable');
      document.documentElement.dataset.earthPhoto = 'unavailable';
    },
  );
  return geo;
}

export function makePrism(): void {
  const box = new THREE.BoxGeometry(FLAT_W, FLAT_H, FLAT_DEPTH_BASE);
  // Front face at z = 0, so a depth-scale switch is a plain z-scale of the object.
  box.translate(0, 0, -FLAT_DEPTH_BASE / 2);
  prismMesh = new THREE.Mesh(box, makeSurfaceMaterial(0));
  prismMesh.renderOrder = 1;
  prismMesh.visible = false;
  globe.add(prismMesh);
  const edgeMaterial = new THREE.LineBasicMaterial({ color: 0x4fd1ff, transparent: true, opacity: 0, depthWrite: false });
  prismEdges = new THREE.LineSegments(new THREE.EdgesGeometry(box), edgeMaterial);
  prismEdges.renderOrder = 5;
  prismEdges.visible = false;
  globe.add(prismEdges);
}

export function makeCoreShells(): void {
  const unitSphere = new THREE.SphereGeometry(1, 32, 32);
  const shell = (color: number, opacity: number) =>
    new THREE.Mesh(unitSphere, new THREE.MeshBasicMaterial({ color, transparent: true, opacity, depthWrite: false }));
  coreMesh = shell(0xff5a3c, 0.12);
  innerCoreMesh = shell(0xffb27a, 0.22);
  scene.add(coreMesh);
  scene.add(innerCoreMesh);
}

/** Initial camera for narrow windows: the globe fills most of the width. */
export function fitCameraMobile(): void {
  const distance = mobileCameraDistance(camera.fov, window.innerWidth / window.innerHeight);
  camera.position.set(0, 0.25 * distance, distance);
  camera.lookAt(0, 0, 0);
}

/**
 * Centres the globe in the band the panels leave free by shifting the drawing element, not the
 * camera. The shift is also stored on the element, because the place-label layer sits outside it.
 */
export function centerGlobeVertically(
  _bottomLeftEl: HTMLElement | null = null,
  timelineEl: HTMLElement | null = document.getElementById('timeline'),
): void {
  const wrap = canvasWrap ?? document.getElementById('canvas-wrap');
  if (!wrap) return;
  let topReserved = 0;
  let bottomBoundary: number;
  if (!isNarrowWindow()) {
    if (!timelineEl) {
      wrap.style.transform = '';
      wrap.dataset.shiftY = '0';
      return;
    }
    bottomBoundary = timelineEl.getBoundingClientRect().top;
  } else {
    const settingsToggle = document.getElementById('settingsToggle');
    topReserved = settingsToggle ? settingsToggle.getBoundingClientRect().bottom : 0;
    const below = document.getElementById('toolboxPanel') ?? document.getElementById('playInfo');
    bottomBoundary = below ? below.getBoundingClientRect().top : window.innerHeight;
  }
  const shift = Math.round((topReserved + bottomBoundary) / 2 - window.innerHeight / 2);
  wrap.style.transform = shift === 0 ? '' : `translateY(${shift}px)`;
  wrap.dataset.shiftY = String(shift);
}

/** Creates the renderer inside the canvas wrapper and finds the elements the scene writes to. */
export function createRenderer(): THREE.WebGLRenderer {
  canvasWrap = document.getElementById('canvas-wrap');
  tooltip = document.getElementById('tooltip');
  const r = new THREE.WebGLRenderer({ antialias: true, powerPreference: 'high-performance' });
  // Capped: the scene redraws every frame, and the cap bounds the fill cost on dense displays.
  r.setPixelRatio(Math.min(window.devicePixelRatio || 1, 2));
  r.setSize(window.innerWidth, window.innerHeight);
  (canvasWrap ?? document.body).appendChild(r.domElement);
  renderer = r;
  const size = currentDrawingBufferSize();
  setFacingShadedViewport(size.x, size.y);
  return r;
}

/** The orbit control on the renderer's canvas, between the given zoom rails. */
export function createControls(canvas: HTMLCanvasElement, minDistance: number, maxDistance: number): void {
  const c = new OrbitControls(camera, canvas);
  c.enableDamping = true;
  c.dampingFactor = 0.06;
  c.minDistance = minDistance;
  c.maxDistance = maxDistance;
  c.rotateSpeed = 0.45;
  // Trackpads and touch deliver much larger deltas per gesture than a mouse wheel.
  c.zoomSpeed = 0.5;
  c.panSpeed = 0.5;
  c.mouseButtons = { LEFT: THREE.MOUSE.ROTATE, MIDDLE: THREE.MOUSE.DOLLY, RIGHT: THREE.MOUSE.PAN };
  controls = c;
}

export function addLights(): void {
  scene.add(new THREE.AmbientLight(0x445577, 1.1));
  const sun = new THREE.DirectionalLight(0xffffff, 1.4);
  sun.position.set(10, 8, 6);
  scene.add(sun);
  const rim = new THREE.PointLight(0x4fd1ff, 0.6, 60);
  rim.position.set(-12, -4, -10);
  scene.add(rim);
}

const _drawingSize = new THREE.Vector2();

/** One drawing of the scene, when anything it shows has changed since the last; the frame loop's last step. */
export function renderScene(): void {
  if (renderer && frameNeedsDrawing(scene, camera, renderer, _drawingSize)) renderer.render(scene, camera);
}

// The longest side a saved picture may have; larger drawing buffers fail on common graphics hardware.
const PICTURE_MAX_SIDE = 8192;

/**
 * The scene drawn once more at `scale` times the window's drawing size, copied into a canvas of its own
 * (the copy is taken in the same task as the drawing, while the buffer still holds it). The renderer and
 * the wide lines are back at the window's size when this returns.
 */
export function drawSceneAtScale(scale: number): HTMLCanvasElement | null {
  if (!renderer) return null;
  const ratio = renderer.getPixelRatio();
  const css = renderer.getSize(new THREE.Vector2());
  const limit = PICTURE_MAX_SIDE / Math.max(css.x, css.y, 1);
  const picture = document.createElement('canvas');
  try {
    renderer.setPixelRatio(Math.min(ratio * scale, limit));
    const size = currentDrawingBufferSize();
    setFacingShadedViewport(size.x, size.y);
    renderer.render(scene, camera);
    picture.width = size.x;
    picture.height = size.y;
    picture.getContext('2d')?.drawImage(renderer.domElement, 0, 0);
  } finally {
    renderer.setPixelRatio(ratio);
    const size = currentDrawingBufferSize();
    setFacingShadedViewport(size.x, size.y);
    // Sizing the canvas cleared it; the window's picture is drawn again on the next frame.
    requestDrawing();
  }
  return picture;
}
