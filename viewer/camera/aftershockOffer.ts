// Which quakes the selection callout offers for an aftershock replay: large enough to have a sequence worth
// replaying, and old enough (two hours) for the catalogue to hold some of it.
export const AFTERSHOCK_MIN_MAG = 5.5;
export const AFTERSHOCK_MIN_AGE_MS = 2 * 3600 * 1000;

export interface AftershockOfferable {
  mag?: unknown;
  time?: unknown;
}

export function aftershockEligible(record: AftershockOfferable, nowMs: number = Date.now()): boolean {
  const { mag, time } = record;
  if (typeof mag !== 'number' || !Number.isFinite(mag) || mag < AFTERSHOCK_MIN_MAG) return false;
  if (typeof time !== 'number' || !Number.isFinite(time)) return false;
  return nowMs - time > AFTERSHOCK_MIN_AGE_MS;
}
