// Pointer tracking, the per-frame hover pass that shows the tooltip of the marker under the mouse, and finger
// taps, which pin the tooltip instead because a touch screen has no hover.
import * as THREE from 'three';
import { computeQuakeVisualScale, quakeRecords, quakeRecordsVersion } from '../quakes/markers';
import { camera, mouse, quakeGroup, renderer, tooltip, volcanoGroup } from '../runtime/scene';
import { dismissPinnedQuake, pinTooltipTo, pinnedQuake } from './callout';
import { pickQuakeAtNdc, pickVolcanoAtNdc, quakeNearestToScreenPoint, volcanoNearestToScreenPoint } from './picking';
import { TOOLTIP_OFFSET_PX, placeTooltipWithin, type Point } from './placement';
import { isTap } from './tap';
import { tooltipHtmlFor } from './tooltip';
import { makeChangeDetector } from './viewChange';
import { volcanoPickSource, type PickableVolcano } from './volcanoPicking';

const PARKED = -10;

let _shownRecord: object | null = null;
let _cursor = '';
let _tapStart: { x: number; y: number; time: number } | null = null;
const _placed: Point = { x: 0, y: 0 };

function setNdcFromClient(clientX: number, clientY: number, out: THREE.Vector2): void {
  if (!renderer) return;
  const rect = renderer.domElement.getBoundingClientRect();
  out.x = ((clientX - rect.left) / rect.width) * 2 - 1;
  out.y = -((clientY - rect.top) / rect.height) * 2 + 1;
}

function parkMouse(): void {
  mouse.set(PARKED, PARKED);
}

function moveTooltip(x: number, y: number): void {
  if (tooltip) tooltip.style.transform = `translate(${Math.round(x)}px, ${Math.round(y)}px)`;
}

function showTooltipFor(record: object, isQuake: boolean): void {
  if (!tooltip) return;
  if (record !== _shownRecord) {
    _shownRecord = record;
    tooltip.innerHTML = isQuake
      ? tooltipHtmlFor(record as Parameters<typeof tooltipHtmlFor>[0])
      : (volcanoPickSource()?.tooltipHtml(record as PickableVolcano) ?? '');
  }
  if (tooltip.hidden) tooltip.hidden = false;
}

function hideTooltip(): void {
  _shownRecord = null;
  if (tooltip && !tooltip.hidden) tooltip.hidden = true;
}

function setCursor(cursor: string): void {
  if (cursor === _cursor) return;
  _cursor = cursor;
  document.body.style.cursor = cursor;
}

export function onMouseMove(e: MouseEvent): void {
  setNdcFromClient(e.clientX, e.clientY, mouse);
  // Unclamped on this path: the pointer itself keeps the tooltip near the window.
  if (!pinnedQuake()) moveTooltip(e.clientX + TOOLTIP_OFFSET_PX, e.clientY + TOOLTIP_OFFSET_PX);
}

/** Leaving the canvas (also onto a panel over it): nothing is hovered until the pointer returns. */
export function onMouseLeave(): void {
  hideTooltip();
  parkMouse();
}

// What a hover scan reads: the pointer, the camera and its lens, both groups' placement, the marker size, the
// drawn markers and the volcano lists.
const _hoverInputs = new Float64Array(2 + 16 + 2 + 16 + 16 + 1 + 1 + 3);
const _hoverChange = makeChangeDetector();

function hoverInputs(): Float64Array {
  const v = _hoverInputs;
  let k = 0;
  v[k++] = mouse.x;
  v[k++] = mouse.y;
  for (const e of camera.matrixWorld.elements) v[k++] = e;
  v[k++] = camera.projectionMatrix.elements[0];
  v[k++] = camera.projectionMatrix.elements[5];
  for (const e of quakeGroup.matrixWorld.elements) v[k++] = e;
  for (const e of volcanoGroup.matrixWorld.elements) v[k++] = e;
  v[k++] = computeQuakeVisualScale();
  v[k++] = quakeRecordsVersion();
  const volcanoes = volcanoPickSource();
  v[k++] = volcanoes?.visible() ? 1 : 0;
  v[k++] = volcanoes?.active().length ?? 0;
  v[k++] = volcanoes?.dormant().length ?? 0;
  return v;
}

/**
 * Per frame: the tooltip of whatever marker lies under the mouse; quakes take precedence over volcanoes. The
 * scan walks every marker, so it runs only when the pointer or the view has changed since the last one.
 */
export function checkHover(): void {
  if (pinnedQuake()) {
    // Once unpinned, look again even if nothing moved.
    _hoverChange.reset();
    return;
  }
  quakeGroup.updateMatrixWorld();
  volcanoGroup.updateMatrixWorld();
  if (!_hoverChange.changed(hoverInputs())) return;
  const quake = quakeRecords.length > 0 ? pickQuakeAtNdc(mouse) : null;
  const volcano = quake ? null : pickVolcanoAtNdc(mouse);
  if (quake || volcano) {
    showTooltipFor((quake ?? volcano) as object, quake !== null);
    setCursor('pointer');
  } else {
    hideTooltip();
    setCursor('default');
  }
}

/** Shows the tooltip next to a point, flipped where it would leave the window. */
export function positionTooltipWithin(clientX: number, clientY: number): void {
  if (!tooltip) return;
  tooltip.hidden = false;
  const w = tooltip.offsetWidth;
  const h = tooltip.offsetHeight;
  placeTooltipWithin(clientX, clientY, w, h, window.innerWidth, window.innerHeight, _placed);
  moveTooltip(_placed.x, _placed.y);
}

export function onTouchStart(e: TouchEvent): void {
  if (e.touches.length !== 1) {
    _tapStart = null;
    return;
  }
  const touch = e.touches[0];
  _tapStart = { x: touch.clientX, y: touch.clientY, time: performance.now() };
}

export function onTouchEnd(e: TouchEvent): void {
  const start = _tapStart;
  if (!start || e.changedTouches.length !== 1) return;
  _tapStart = null;
  const touch = e.changedTouches[0];
  const moved = Math.hypot(touch.clientX - start.x, touch.clientY - start.y);
  if (!isTap(moved, performance.now() - start.time)) return;
  setNdcFromClient(touch.clientX, touch.clientY, mouse);
  const quake = pickQuakeAtNdc(mouse) ?? quakeNearestToScreenPoint(touch.clientX, touch.clientY);
  const volcano = quake ? null : (pickVolcanoAtNdc(mouse) ?? volcanoNearestToScreenPoint(touch.clientX, touch.clientY));
  const found = quake ?? volcano;
  if (found) {
    pinTooltipTo(found);
    _shownRecord = null;
    showTooltipFor(found, quake !== null);
    positionTooltipWithin(touch.clientX, touch.clientY);
  } else {
    dismissPinnedQuake();
  }
  parkMouse();
}
