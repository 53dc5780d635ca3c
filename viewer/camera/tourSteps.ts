// The tour's ten stops: which element each one rings, in wide and in narrow windows, and on which side of it
// the card prefers to sit. The texts come from the current language's `tour` rows, by step position.
import type { TourPlacement } from './tourPlacement';

export const TOUR_SEEN_KEY = 'orvalis_onboarding_seen_v1';
export const TOUR_AUTO_START_MS = 1200;

export interface TourStep {
  /** The element the step rings; none for a centred card. */
  id: string | null;
  /** The element to ring instead in a narrow window, where the wide one is folded away. */
  mobileId?: string;
  placement: TourPlacement;
  placementMobile?: TourPlacement;
}

export const TOUR_STEPS: readonly TourStep[] = [
  { id: null, placement: 'center' },
  { id: 'footer-hint', placement: 'top' },
  { id: 'legend', mobileId: 'legendToggle', placement: 'right' },
  { id: 'recentPanel', mobileId: 'recentPanelToggle', placement: 'right' },
  { id: 'toolboxPanel', placement: 'right' },
  // Wide windows dock the largest-quake and period blocks into the statistics card, which leaves `ui` empty.
  { id: 'statsCard', mobileId: 'playInfo', placement: 'left', placementMobile: 'top' },
  { id: 'timeline', placement: 'top' },
  { id: 'settingsPanel', mobileId: 'settingsToggle', placement: 'left' },
  { id: 'aboutPanel', mobileId: 'aboutToggle', placement: 'left' },
  { id: 'helpPanel', mobileId: 'helpToggle', placement: 'left' },
];

export function tourTargetId(step: TourStep, narrow: boolean): string | null {
  return narrow && step.mobileId ? step.mobileId : step.id;
}

export function tourStepPlacement(step: TourStep, narrow: boolean): TourPlacement {
  return narrow && step.placementMobile ? step.placementMobile : step.placement;
}
