// The toolbox compass: its needle is a live readout of the globe's axis, and pressing it turns the globe
// back upright without spinning it to another longitude.
import * as THREE from 'three';
import { flatMorph } from '../runtime/morph';
import { camera, globe } from '../runtime/scene';
import { startGlobeFlight } from './cameraFlight';
import { equatorRadiusY, needleOpacity, needleScale, readCompass, type CompassDial } from './compassReadout';

const DIAL_CENTRE = 12;

let _needle: SVGGElement | null = null;
let _equator: SVGEllipseElement | null = null;
let _northLastAngle = NaN;
let _northLastSquash = NaN;
let _northLastOpacity = NaN;

const _axis = new THREE.Vector3();
const _dial: CompassDial = { angle: 0, squash: 1, rawSquash: 1, toward: 0 };
const _euler = new THREE.Euler();
const _upright = new THREE.Quaternion();

function dialElements(): boolean {
  if (!_needle) _needle = document.getElementById('northNeedle') as SVGGElement | null;
  if (!_equator) _equator = document.getElementById('northEquator') as SVGEllipseElement | null;
  return _needle !== null;
}

/** Per frame. Writes to the dial only when the rounded angle, length or far-pole dimming changes. */
export function updateNorthIndicator(): void {
  if (!dialElements()) return;
  if (flatMorph < 0.5) {
    // The globe's north axis as a direction in camera space.
    _axis.set(0, 1, 0).applyQuaternion(globe.quaternion).transformDirection(camera.matrixWorldInverse);
    readCompass(_axis.x, _axis.y, _axis.z, _dial);
  } else {
    // On the flat map north is up by construction.
    readCompass(0, 1, 0, _dial);
  }
  const opacity = needleOpacity(_dial.toward);
  if (_dial.angle === _northLastAngle && _dial.squash === _northLastSquash && opacity === _northLastOpacity) return;
  _northLastAngle = _dial.angle;
  _northLastSquash = _dial.squash;
  _northLastOpacity = opacity;
  const c = DIAL_CENTRE;
  _needle?.setAttribute(
    'transform',
    `rotate(${_dial.angle} ${c} ${c}) translate(${c} ${c}) scale(1 ${needleScale(_dial.squash)}) translate(${-c} ${-c})`,
  );
  _needle?.setAttribute('opacity', String(opacity));
  if (_equator) {
    _equator.setAttribute('ry', equatorRadiusY(_dial.rawSquash));
    _equator.setAttribute('transform', `rotate(${_dial.angle} ${c} ${c})`);
  }
}

/** The compass button: tilt and roll removed, yaw kept, as a globe flight. */
export function orientNorthUp(): void {
  _euler.setFromQuaternion(globe.quaternion, 'YXZ');
  _euler.set(0, _euler.y, 0, 'YXZ');
  _upright.setFromEuler(_euler);
  startGlobeFlight(_upright);
}
