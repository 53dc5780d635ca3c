// Place labels: the short place and magnitude of the fresh quakes as plain text elements over the 3D view,
// biggest first, packed so that no two labels touch. Nodes are pooled; a label is measured only when its text
// changes, because measuring forces a layout pass.
import * as THREE from 'three';
import { easeMorph, flatMorph } from '../runtime/morph';
import { camera, quakeGroup } from '../runtime/scene';
import { getCurrentLang, t } from '../runtime/translate';
import { getLayerFlag } from '../runtime/settings';
import { outwardNormal } from './facing';
import { LabelPacker, labelLimit, QUAKE_LABEL_OFFSET, rankByMagnitude, shortPlace } from './labelLayout';

/** What a label needs of a quake record. */
export interface LabelCandidate {
  mag: number;
  place: string | null;
  labelSphere: THREE.Vector3;
  labelFlat: THREE.Vector3;
}

interface PooledLabel {
  el: HTMLElement;
  mag: HTMLElement;
  place: HTMLElement;
  key: string;
  width: number;
  height: number;
  measured: boolean;
  shown: boolean;
}

// Skipped when the label would sit where its marker dims out, instead of hovering over the horizon.
const LABEL_MIN_FACING = 0.15;

let _labelledQuakes: LabelCandidate[] = [];
let _ranked: LabelCandidate[] = [];
const _pool: PooledLabel[] = [];
const _packer = new LabelPacker();

function labelLayer(): HTMLElement | null {
  return document.getElementById('quakeLabels');
}

/** The i-th pooled label element, created on first use. */
export function labelNodeAt(i: number): PooledLabel | null {
  const existing = _pool[i];
  if (existing) return existing;
  const layer = labelLayer();
  if (!layer) return null;
  const el = document.createElement('div');
  el.className = 'quake-label';
  el.style.display = 'none';
  const mag = document.createElement('span');
  mag.className = 'ql-mag';
  const place = document.createElement('span');
  place.className = 'ql-place';
  el.append(mag, document.createTextNode(' '), place);
  layer.appendChild(el);
  const node: PooledLabel = { el, mag, place, key: '', width: 0, height: 0, measured: false, shown: false };
  _pool[i] = node;
  return node;
}

function hideFrom(index: number): void {
  for (let i = index; i < _pool.length; i++) {
    const node = _pool[i];
    if (node.shown) {
      node.el.style.display = 'none';
      node.shown = false;
    }
  }
}

/** Adds the fresh quakes of a layer just built, in build order. */
export function addQuakeLabelCandidates(candidates: readonly LabelCandidate[]): void {
  _labelledQuakes = _labelledQuakes.concat(candidates);
  // The ranking depends only on the candidates, so it is made once per build rather than every frame.
  _ranked = rankByMagnitude(_labelledQuakes);
}

/** Forgets every candidate and hides every pooled label. */
export function clearQuakeLabels(): void {
  _labelledQuakes = [];
  _ranked = [];
  hideFrom(0);
}

export function labelledQuakeCount(): number {
  return _labelledQuakes.length;
}

function canvasShiftY(): number {
  const shift = Number(document.getElementById('canvas-wrap')?.dataset.shiftY);
  return Number.isFinite(shift) ? shift : 0;
}

const _anchor = new THREE.Vector3();
const _normal = new THREE.Vector3();
const _toCamera = new THREE.Vector3();
const _view = new THREE.Vector3();

/** Every frame after the facing pass, and at once when the label switch changes. */
export function updateQuakeLabels(): void {
  if (!getLayerFlag('showQuakeLabels') || _ranked.length === 0) {
    hideFrom(0);
    return;
  }
  const width = window.innerWidth;
  const height = window.innerHeight;
  const limit = labelLimit(width);
  const shift = canvasShiftY();
  const m = easeMorph(flatMorph);
  const lang = getCurrentLang();
  const camPos = camera.position;
  quakeGroup.updateMatrixWorld();
  camera.updateMatrixWorld();
  _packer.reset();
  let count = 0;

  for (const c of _ranked) {
    if (count >= limit) break;
    _anchor.lerpVectors(c.labelSphere, c.labelFlat, m).applyMatrix4(quakeGroup.matrixWorld);
    outwardNormal(_anchor, quakeGroup.quaternion, m, _normal);
    _toCamera.subVectors(camPos, _anchor).normalize();
    if (_normal.dot(_toCamera) < LABEL_MIN_FACING) continue;

    _view.copy(_anchor).applyMatrix4(camera.matrixWorldInverse);
    if (_view.z >= 0) continue;
    _anchor.project(camera);
    const x = ((_anchor.x + 1) / 2) * width;
    const y = ((1 - _anchor.y) / 2) * height + shift - QUAKE_LABEL_OFFSET;
    if (x < 0 || x > width || y < 0 || y > height) continue;

    const node = labelNodeAt(count);
    if (!node) return;
    // The language is part of the key because the unknown-place text is translated; the magnitude because
    // many events share a region name.
    const key = `${c.place ?? ''}\u0000${c.mag}\u0000${lang}`;
    if (node.key !== key) {
      node.key = key;
      node.mag.textContent = 'M' + c.mag.toFixed(1);
      node.place.textContent = shortPlace(c.place, t('tooltip_unknown_place'));
      node.measured = false;
    }
    if (!node.measured) {
      // Measuring needs the element displayed; it is hidden again below if the box does not fit.
      node.el.style.display = '';
      node.shown = true;
      node.width = node.el.offsetWidth;
      node.height = node.el.offsetHeight;
      node.measured = true;
    }
    if (!_packer.tryPlace(x, y, node.width, node.height)) continue;
    if (!node.shown) {
      node.el.style.display = '';
      node.shown = true;
    }
    node.el.style.transform = `translate(${Math.round(x - node.width / 2)}px, ${Math.round(y - node.height / 2)}px)`;
    count++;
  }
  hideFrom(count);
}
