// Whether the person asked the system for less motion (prefers-reduced-motion). Read at every use, so a
// change of the system setting applies at the next frame without a reload.
const reducedMotionQuery = typeof matchMedia === 'function' ? matchMedia('(prefers-reduced-motion: reduce)') : null;

export function prefersReducedMotion(): boolean {
  return reducedMotionQuery?.matches ?? false;
}

/**
 * The time step for a motion that eases toward an end (a flight, the sphere–flat morph): with less motion asked
 * for, the whole of it, so the motion lands on its end in one frame.
 */
export function motionDelta(deltaSeconds: number): number {
  return prefersReducedMotion() ? Number.POSITIVE_INFINITY : deltaSeconds;
}
