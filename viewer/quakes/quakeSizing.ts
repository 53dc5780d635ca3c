// Marker size: the magnitude-to-radius rule and the zoom-dependent multiplier on top of it.

/** Marker radius in scene units before the size multiplier; a missing or negative magnitude counts as 0. */
export function magRadius(mag: number | null | undefined): number {
  const m = typeof mag === 'number' && Number.isFinite(mag) ? Math.max(mag, 0) : 0;
  return (0.03 + Math.pow(m, 1.4) * 0.018) * 0.5;
}

export interface VisualScaleInputs {
  /** The "Data point size" scale, level × 0.1. */
  sizeScale: number;
  /** "Auto" keeps markers at a constant on-screen size. */
  autoZoom: boolean;
  /** Camera distance to the globe's centre, or null before the camera exists. */
  cameraDistance: number | null;
  railMin: number;
  railMax: number;
  /** Fixed reference distance, the same on globe and map, so one zoom fraction means one on-screen size. */
  baseMinDistance: number;
}

/**
 * The size multiplier applied on top of `magRadius`. With "Auto" on it grows linearly with the camera
 * distance, which cancels the perspective falloff; the continuous distance is used so every zoom step counts.
 */
export function quakeVisualScaleFor(inputs: VisualScaleInputs): number {
  if (!inputs.autoZoom || inputs.cameraDistance === null) return inputs.sizeScale;
  const dist = Math.min(inputs.railMax, Math.max(inputs.railMin, inputs.cameraDistance));
  return (inputs.sizeScale * dist) / inputs.baseMinDistance;
}
