// The selection callout: a speech-bubble box anchored to the selected event's surface point, following it
// every frame, with the event's details, the Moon and tide readout and, for large quakes, the aftershock
// replay button. Also the tap-pinned tooltip, which shares its dismissal.
import * as THREE from 'three';
import { easeMorph, flatMorph } from '../runtime/morph';
import { flatPoint, latLonDepthToVector3 } from '../runtime/geoVectors';
import { camera, globe, quakeGroup, renderer } from '../runtime/scene';
import { clearSelectionPulse, showSelectionPulse } from '../quakes/pulses';
import { t } from '../runtime/translate';
import { aftershockEligible } from './aftershockOffer';
import { escapeHtml } from '../runtime/escape';
import { CALLOUT_FALLBACK_H, CALLOUT_FALLBACK_W, placeBubble, type Point } from './placement';
import { tideHtmlFor } from './tide';
import { tooltipHtmlFor, type TooltipQuake } from './tooltip';
import type { AftershockMain } from '../time/aftershockMath';
import { volcanoPickSource, type DescribableVolcano } from './volcanoPicking';

/** A record as the lists hand it over: a quake record, or a volcano record (no magnitude, but a name). */
export type SelectableRecord = (TooltipQuake & { name?: undefined }) | (DescribableVolcano & { mag?: undefined });

/** The quake the open callout offers for an aftershock replay. */
export type AftershockCandidate = AftershockMain;

interface PinnedCallout {
  sphere: THREE.Vector3;
  flat: THREE.Vector3;
  html: string;
}

let _pinnedQuake: object | null = null;
let _pinnedCallout: PinnedCallout | null = null;
let _aftershockCandidate: AftershockCandidate | null = null;
let _aftershockStarter: ((candidate: AftershockCandidate) => void) | null = null;

let _infoBox: HTMLElement | null = null;
let _infoContent: HTMLElement | null = null;
let _calloutSvg: SVGSVGElement | null = null;
let _dot: SVGCircleElement | null = null;
let _dotInner: SVGCircleElement | null = null;

// Last written positions, so the per-frame tracking touches the page only when something moved.
let _boxX = NaN;
let _boxY = NaN;
let _dotX = NaN;
let _dotY = NaN;

const _anchor = new THREE.Vector3();
const _bubble: Point = { x: 0, y: 0 };

function elements(): boolean {
  if (!_infoBox) {
    _infoBox = document.getElementById('infoBox');
    _infoContent = document.getElementById('infoBoxContent');
    _calloutSvg = document.getElementById('calloutSvg') as SVGSVGElement | null;
    _dot = document.getElementById('calloutDot') as SVGCircleElement | null;
    _dotInner = document.getElementById('calloutDotInner') as SVGCircleElement | null;
  }
  return _infoBox !== null;
}

/** The record whose tooltip a tap has pinned; while set, the hover pass leaves the tooltip alone. */
export function pinnedQuake(): object | null {
  return _pinnedQuake;
}

export function pinTooltipTo(record: object): void {
  _pinnedQuake = record;
}

/** The quake the open callout offers for an aftershock replay, or null. */
export function getAftershockCandidate(): AftershockCandidate | null {
  return _aftershockCandidate;
}

/** The aftershock replay connects its start here; the callout's button calls it with the candidate. */
export function setAftershockStarter(start: (candidate: AftershockCandidate) => void): void {
  _aftershockStarter = start;
}

/** Binds the close button and the aftershock button (delegated: the content is rewritten per selection). */
export function wireCallout(): void {
  if (!elements()) return;
  document.getElementById('infoBoxClose')?.addEventListener('click', dismissPinnedQuake);
  _infoContent?.addEventListener('click', (e) => {
    const target = e.target as Element | null;
    if (!target?.closest('.aftershock-btn') || !_aftershockCandidate) return;
    _aftershockStarter?.(_aftershockCandidate);
  });
}

/** Places the box above a screen point, kept 16 px inside the window. */
export function positionBubble(sx: number, sy: number): void {
  if (!elements() || !_infoBox) return;
  const bw = _infoBox.offsetWidth || CALLOUT_FALLBACK_W;
  const bh = _infoBox.offsetHeight || CALLOUT_FALLBACK_H;
  placeBubble(sx, sy, bw, bh, window.innerWidth, window.innerHeight, _bubble);
  const x = Math.round(_bubble.x);
  const y = Math.round(_bubble.y);
  if (x === _boxX && y === _boxY) return;
  _boxX = x;
  _boxY = y;
  _infoBox.style.transform = `translate(${x}px, ${y}px)`;
}

export function showInfoBox(html: string, x: number, y: number): void {
  if (!elements() || !_infoBox) return;
  if (_infoContent) _infoContent.innerHTML = html;
  _infoBox.hidden = false;
  positionBubble(x, y);
}

function isVolcano(record: SelectableRecord): record is DescribableVolcano & { mag?: undefined } {
  return (record as { mag?: unknown }).mag === undefined && typeof (record as { name?: unknown }).name === 'string';
}

function closeNarrowList(): void {
  const panel = document.getElementById('recentPanel');
  if (!panel?.classList.contains('open')) return;
  panel.classList.remove('open');
  document.getElementById('recentPanelToggle')?.classList.remove('open');
  document.getElementById('mobileOverlay')?.classList.remove('open');
}

/** Opens the callout for an event picked from a list (degrees; the record as the list gives it). */
export function selectFocusedQuake(lat: number, lon: number, record: SelectableRecord | null): void {
  _aftershockCandidate = null;
  if (record) {
    const volcano = isVolcano(record);
    let html: string;
    if (volcano) {
      html = volcanoPickSource()?.tooltipHtml(record) ?? '';
    } else {
      html = tooltipHtmlFor(record) + tideHtmlFor(record.time);
      if (aftershockEligible(record)) {
        _aftershockCandidate = {
          lat,
          lon,
          mag: record.mag as number,
          depth: record.depth ?? null,
          time: record.time as number,
          place: record.place ?? null,
        };
        html += `<button type="button" class="aftershock-btn">${escapeHtml(t('aftershock_btn'))}</button>`;
      }
    }
    _pinnedCallout = {
      sphere: latLonDepthToVector3(lat, lon, 0),
      flat: flatPoint(lat, lon, 0, 1),
      html,
    };
    showInfoBox(html, window.innerWidth / 2, window.innerHeight / 2);
    if (volcano) clearSelectionPulse();
    else showSelectionPulse(lat, lon, record.mag, record.depth, record.time);
  }
  closeNarrowList();
}

function placeDot(dot: SVGCircleElement | null, x: number, y: number): void {
  dot?.setAttribute('cx', String(x));
  dot?.setAttribute('cy', String(y));
}

function hideCallout(): void {
  if (_calloutSvg) _calloutSvg.setAttribute('hidden', '');
  if (_infoBox) _infoBox.hidden = true;
}

/** Per frame, after the flights: keeps the box and its dot on the selected event as the view moves. */
export function updateCalloutLine(): void {
  if (!_pinnedCallout) {
    if (_calloutSvg && !_calloutSvg.hasAttribute('hidden')) _calloutSvg.setAttribute('hidden', '');
    return;
  }
  if (!elements() || !renderer) return;
  _anchor.lerpVectors(_pinnedCallout.sphere, _pinnedCallout.flat, easeMorph(flatMorph));
  if (quakeGroup.parent) {
    quakeGroup.updateMatrixWorld();
    _anchor.applyMatrix4(quakeGroup.matrixWorld);
  } else {
    _anchor.applyQuaternion(globe.quaternion);
  }
  camera.updateMatrixWorld();
  _anchor.project(camera);
  if (_anchor.z > 1) {
    hideCallout();
    return;
  }
  const rect = renderer.domElement.getBoundingClientRect();
  const sx = rect.left + ((_anchor.x + 1) / 2) * rect.width;
  const sy = rect.top + ((1 - _anchor.y) / 2) * rect.height;
  positionBubble(sx, sy);
  const dx = Math.round(sx * 10) / 10;
  const dy = Math.round(sy * 10) / 10;
  if (dx !== _dotX || dy !== _dotY) {
    _dotX = dx;
    _dotY = dy;
    placeDot(_dot, dx, dy);
    placeDot(_dotInner, dx, dy);
  }
  if (_calloutSvg?.hasAttribute('hidden')) _calloutSvg.removeAttribute('hidden');
  if (_infoBox?.hidden) _infoBox.hidden = false;
}

/** Closes the pinned tooltip and the selection callout; the selection ring never outlives its callout. */
export function dismissPinnedQuake(): void {
  clearSelectionPulse();
  if (!_pinnedQuake && !_pinnedCallout) return;
  _pinnedQuake = null;
  _pinnedCallout = null;
  _aftershockCandidate = null;
  elements();
  hideCallout();
}
