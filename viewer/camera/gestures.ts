// Mouse, trackpad and touch input on the canvas: the three drag tools (Rotate, Move, Camera), the grab
// rotation's pointer handling, and the Camera tool's click-to-fly and its return to the saved pose.
import * as THREE from 'three';
import { camera, controls, globeMesh, raycaster, renderer } from '../runtime/scene';
import { beginCameraFlight } from './cameraFlight';
import { onMouseLeave, onMouseMove, onTouchEnd, onTouchStart } from './hover';
import { BASE_MIN_DISTANCE } from '../runtime/rails';
import { applyZoomRails } from '../runtime/zoomRails';
import { beginRotateDrag, cancelRotateDrag, endRotateDrag, isRotateDragActive, setPivotOrbit, updateRotateDrag } from './rotation';
import { isClick } from './tap';

export type DragMode = 'rotate' | 'pan' | 'pivot';

const TOOL_BUTTONS: Record<DragMode, string> = { rotate: 'toolRotate', pan: 'toolMove', pivot: 'toolPivot' };
/** The camera ends 500 km (the closest globe altitude) above a clicked point, at 45° elevation. */
const PIVOT_FLIGHT_DISTANCE = (BASE_MIN_DISTANCE - 5) / Math.sin(Math.PI / 4);

let dragMode: DragMode = 'rotate';
let _cameraToolActive = false;
let _hasSavedPose = false;
const _cameraToolSavedPos = new THREE.Vector3();
const _cameraToolSavedTarget = new THREE.Vector3();
let _pivotDown: { x: number; y: number } | null = null;
let _keepPivotDistance = false;
let _grabPointerId: number | null = null;
let _canvasWired = false;

const _ndc = new THREE.Vector2();
const _hits: THREE.Intersection[] = [];

export function getDragMode(): DragMode {
  return dragMode;
}

export function isCameraToolActive(): boolean {
  return _cameraToolActive;
}

/** The aftershock replay borrows the Camera tool without a pose to return to. */
export function clearCameraToolSavedPose(): void {
  _hasSavedPose = false;
}

/** While set (during an aftershock replay), a Camera-tool click moves the pivot but keeps the range. */
export function setPivotKeepsDistance(on: boolean): void {
  _keepPivotDistance = on;
}

function markActiveTool(mode: DragMode): void {
  for (const m of Object.keys(TOOL_BUTTONS) as DragMode[]) {
    document.getElementById(TOOL_BUTTONS[m])?.classList.toggle('active', m === mode);
  }
}

/** Selects a drag tool; anything other than "pan" or "pivot" means "rotate". */
export function setDragMode(mode: string): void {
  if (!controls) return;
  const next: DragMode = mode === 'pan' || mode === 'pivot' ? mode : 'rotate';
  dragMode = next;
  if (next === 'pivot' && !_cameraToolActive) {
    _cameraToolActive = true;
    setPivotOrbit(true);
    _cameraToolSavedPos.copy(camera.position);
    _cameraToolSavedTarget.copy(controls.target);
    _hasSavedPose = true;
    // The camera is about to orbit a surface point, far closer to its target than the ordinary rail allows.
    controls.minDistance = 0.01;
    controls.maxDistance = Infinity;
  } else if (next !== 'pivot' && _cameraToolActive) {
    _cameraToolActive = false;
    setPivotOrbit(false);
    flyBackFromCameraTool();
  }
  controls.mouseButtons.LEFT = next === 'pan' ? THREE.MOUSE.PAN : THREE.MOUSE.ROTATE;
  controls.touches.ONE = next === 'pan' ? THREE.TOUCH.PAN : THREE.TOUCH.ROTATE;
  markActiveTool(next);
}

/** The first point where the picking ray meets the globe's surface mesh (the slab's face on the flat map). */
export function getGlobeHit(clientX: number, clientY: number): THREE.Vector3 | null {
  if (!renderer || !globeMesh) return null;
  const rect = renderer.domElement.getBoundingClientRect();
  _ndc.set(((clientX - rect.left) / rect.width) * 2 - 1, -((clientY - rect.top) / rect.height) * 2 + 1);
  raycaster.setFromCamera(_ndc, camera);
  _hits.length = 0;
  raycaster.intersectObject(globeMesh, false, _hits);
  return _hits.length > 0 ? _hits[0].point.clone() : null;
}

/** Flies the camera to 45° above a surface point, keeping its horizontal bearing so the view does not spin. */
export function flyToGlobePoint(point: THREE.Vector3, keepDist?: number): void {
  if (!controls) return;
  const n = point.clone().normalize();
  const h = camera.position.clone().sub(controls.target).normalize();
  h.addScaledVector(n, -h.dot(n));
  if (h.lengthSq() < 1e-6) h.set(1, 0, 0);
  else h.normalize();
  const v = n.add(h).normalize();
  const target = point.clone();
  const pos = target.clone().addScaledVector(v, keepDist ?? PIVOT_FLIGHT_DISTANCE);
  beginCameraFlight(
    () => target,
    () => pos,
  );
}

/** Back to the pose from before the Camera tool, with the ordinary rails restored. */
export function flyBackFromCameraTool(): void {
  if (!controls) return;
  if (!_hasSavedPose) {
    applyZoomRails();
    return;
  }
  _hasSavedPose = false;
  const target = _cameraToolSavedTarget.clone();
  const pos = _cameraToolSavedPos.clone();
  controls.enabled = false;
  // The view swings to the saved target at once while the camera travels back around it.
  controls.target.copy(target);
  applyZoomRails();
  beginCameraFlight(
    () => target,
    () => pos,
  );
}

function onCanvasPointerDown(e: PointerEvent): void {
  if (e.button !== 0) return;
  if (_cameraToolActive) {
    _pivotDown = { x: e.clientX, y: e.clientY };
    return;
  }
  if (dragMode !== 'rotate') return;
  if (isRotateDragActive()) {
    // A second finger during a one-finger grab hands the gesture to the orbit control's pinch and pan:
    // the grab ends without coasting and the control's input is back on before its touch-start sees both fingers.
    if (e.pointerType === 'touch' && e.pointerId !== _grabPointerId) releaseGrab(e.currentTarget, true);
    return;
  }
  beginRotateDrag(e.clientX, e.clientY);
  if (!isRotateDragActive()) return;
  _grabPointerId = e.pointerId;
  (e.currentTarget as Element).setPointerCapture(e.pointerId);
}

function releaseGrab(canvas: EventTarget | null, cancel: boolean): void {
  const id = _grabPointerId;
  _grabPointerId = null;
  if (cancel) cancelRotateDrag();
  else endRotateDrag();
  const el = canvas as Element | null;
  if (id !== null && el?.hasPointerCapture(id)) el.releasePointerCapture(id);
}

function onCanvasPointerMove(e: PointerEvent): void {
  if (isRotateDragActive() && e.pointerId === _grabPointerId) updateRotateDrag(e.clientX, e.clientY);
}

function onCanvasPointerUp(e: PointerEvent): void {
  if (e.button === 0 && _cameraToolActive && _pivotDown) {
    const moved = Math.hypot(e.clientX - _pivotDown.x, e.clientY - _pivotDown.y);
    _pivotDown = null;
    if (!isClick(moved)) return;
    const hit = getGlobeHit(e.clientX, e.clientY);
    if (hit && controls) flyToGlobePoint(hit, _keepPivotDistance ? camera.position.distanceTo(controls.target) : undefined);
    return;
  }
  if (isRotateDragActive() && e.pointerId === _grabPointerId) releaseGrab(e.currentTarget, false);
}

function onCanvasPointerCancel(e: PointerEvent): void {
  _pivotDown = null;
  if (isRotateDragActive() && e.pointerId === _grabPointerId) releaseGrab(e.currentTarget, false);
}

/**
 * Attaches the viewer's own canvas listeners. Called after the orbit control exists, so on a press the control
 * sees the event first and the grab rotation can then switch its input off for the rest of the gesture.
 */
export function wireCanvasInput(): void {
  if (!renderer || _canvasWired) return;
  _canvasWired = true;
  const canvas = renderer.domElement;
  // The canvas handles every touch gesture itself; the browser must not scroll or zoom the page.
  canvas.style.touchAction = 'none';
  canvas.addEventListener('pointerdown', onCanvasPointerDown);
  canvas.addEventListener('pointermove', onCanvasPointerMove);
  canvas.addEventListener('pointerup', onCanvasPointerUp);
  canvas.addEventListener('pointercancel', onCanvasPointerCancel);
  canvas.addEventListener('mousemove', onMouseMove);
  canvas.addEventListener('mouseleave', onMouseLeave);
  canvas.addEventListener('touchstart', onTouchStart, { passive: true });
  canvas.addEventListener('touchend', onTouchEnd, { passive: true });
}
