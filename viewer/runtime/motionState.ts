// Whether the view is at rest: the camera, its target, the globe's turn and the sphere–flat morph unchanged
// for two frames in a row. The frame loop writes it to the root element as data-motion ("still" or
// "moving"), so whatever waits for the view to settle after a flight, a coast or a morph (the automated
// page checks among them) reads a state instead of guessing a time.
import { flatMorph } from './morph';
import { camera, controls, globe } from './scene';

// World units are Earth radii; a millionth of one is far below a pixel at any zoom.
const STILL_EPSILON = 1e-6;
const STILL_FRAMES = 2;

const _last: number[] = [];
let _stillFrames = 0;
let _written: string | undefined;

function viewSignature(): number[] {
  const p = camera.position;
  const q = camera.quaternion;
  const g = globe.quaternion;
  const t = controls?.target;
  return [p.x, p.y, p.z, q.x, q.y, q.z, q.w, g.x, g.y, g.z, g.w, t?.x ?? 0, t?.y ?? 0, t?.z ?? 0, flatMorph];
}

/** Frame step: compares the view with the previous frame's and writes the state when it changes. */
export function updateMotionState(): void {
  const now = viewSignature();
  const same = _last.length === now.length && now.every((v, i) => Math.abs(v - _last[i]) < STILL_EPSILON);
  _last.splice(0, _last.length, ...now);
  _stillFrames = same ? _stillFrames + 1 : 0;
  const state = _stillFrames >= STILL_FRAMES ? 'still' : 'moving';
  if (state === _written) return;
  _written = state;
  document.documentElement.dataset.motion = state;
}
