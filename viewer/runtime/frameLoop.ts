// The frame loop: one pass per display frame. The loop asks for the next frame and takes the time step;
// the steps after that belong to subsystems above this layer, so main.ts hands them over at wiring time,
// in the fixed order every animated subsystem relies on. Each step's updater decides for itself whether
// there is work.
import { effectiveRotationSpeed } from './morph';
import { globe, quakeGroup } from './scene';

/** One step of a frame, given the capped time since the previous frame in seconds. */
export type FrameStep = (deltaSeconds: number) => void;

const MAX_FRAME_SECONDS = 0.1;
// Radians per frame per unit of rotation speed: the spin is per frame, not per second.
const AUTO_SPIN_FACTOR = 0.01;

let _lastFrameMs: number | null = null;
let _steps: readonly FrameStep[] = [];

/** Sets the steps every frame runs after its time step, in order; called once while wiring. */
export function setFrameSteps(steps: readonly FrameStep[]): void {
  _steps = [...steps];
}

/** The steps in the order every frame runs them (the benchmarks time them one by one). */
export function frameSteps(): readonly FrameStep[] {
  return _steps;
}

/** Time since the previous frame in seconds, capped so a long pause never jumps animations. */
function frameDelta(nowMs: number): number {
  const dt = _lastFrameMs === null ? 0 : (nowMs - _lastFrameMs) / 1000;
  _lastFrameMs = nowMs;
  return Math.min(Math.max(dt, 0), MAX_FRAME_SECONDS);
}

/** Auto-rotation, about the globe's own polar axis, so a tilted globe spins like the Earth. */
export function autoSpin(): void {
  const spin = effectiveRotationSpeed();
  if (spin <= 0) return;
  globe.rotateY(spin * AUTO_SPIN_FACTOR);
  quakeGroup.quaternion.copy(globe.quaternion);
}

export function animate(): void {
  // Next frame first, so a failing step cannot stop the loop.
  requestAnimationFrame(animate);
  const dt = frameDelta(performance.now());
  for (const step of _steps) step(dt);
}
