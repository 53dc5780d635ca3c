// The onboarding tour: dims the window, rings one real element at a time and explains it on a card beside
// it. Starts by itself on the first run and again from the help panel's button at any time.
import { I18N, t } from '../runtime/translate';
import type { TourEntry } from '../runtime/locales/types';
import { isNarrowWindow, placeTourTooltip, tourSpotRect, type TourBox, type TourPlacement, type TourWindow } from './tourPlacement';
import { TOUR_AUTO_START_MS, TOUR_SEEN_KEY, TOUR_STEPS, tourStepPlacement, tourTargetId, type TourStep } from './tourSteps';

let tourActive = false;
let tourIndex = 0;
// The layout can still move under a step (a narrow window's buttons settle as panels and data arrive), so while
// the tour shows, the ring and card follow their element: the box they were placed at, and the next check.
let placedAt = '';
let followFrame = 0;

function byId<T extends HTMLElement = HTMLElement>(id: string): T | null {
  return document.getElementById(id) as T | null;
}

function windowSize(): TourWindow {
  return { width: window.innerWidth, height: window.innerHeight };
}

export function isTourActive(): boolean {
  return tourActive;
}

/** The step's element when it is really on screen; none means the step is shown as a centred card. */
export function resolveTourTarget(step: TourStep): HTMLElement | null {
  const id = tourTargetId(step, isNarrowWindow(windowSize()));
  const el = id ? byId(id) : null;
  if (!el) return null;
  const style = getComputedStyle(el);
  if (style.display === 'none' || style.visibility === 'hidden') return null;
  const r = el.getBoundingClientRect();
  return r.width > 0 && r.height > 0 ? el : null;
}

function setBox(el: HTMLElement, box: TourBox): void {
  el.style.left = `${box.left}px`;
  el.style.top = `${box.top}px`;
  el.style.width = `${box.width}px`;
  el.style.height = `${box.height}px`;
}

/** The ring around the target; without one a zero box in the middle, whose wide shadow dims the window evenly. */
export function positionTourSpotlight(rect: TourBox | null): void {
  const ring = byId('tourSpotlight');
  if (!ring) return;
  setBox(ring, rect ? tourSpotRect(rect) : { left: window.innerWidth / 2, top: window.innerHeight / 2, width: 0, height: 0 });
}

export function positionTourTooltip(rect: TourBox | null, placement: TourPlacement): void {
  const card = byId('tourTooltip');
  const caret = byId('tourCaret');
  if (!card) return;
  const place = placeTourTooltip(rect, placement, card.offsetWidth, card.offsetHeight, windowSize());
  card.style.left = `${place.left}px`;
  card.style.top = `${place.top}px`;
  if (!caret) return;
  caret.hidden = !place.caret;
  if (!place.caret) return;
  const { edge, offset } = place.caret;
  caret.dataset.edge = edge;
  for (const side of ['left', 'right', 'top', 'bottom'] as const) caret.style[side] = '';
  // Half the turned square outside the card, so its tip sits on the edge facing the target.
  caret.style[edge] = '-7px';
  caret.style[edge === 'top' || edge === 'bottom' ? 'left' : 'top'] = `${offset}px`;
}

/** The step's title and text in the current language, else in English, else empty. */
function tourText(i: number): TourEntry {
  return t('tour')[i] ?? I18N.en.tour[i] ?? { title: '', body: '' };
}

export function renderTourStep(): void {
  const step = TOUR_STEPS[tourIndex];
  const narrow = isNarrowWindow(windowSize());
  const target = resolveTourTarget(step);
  const rect = target ? target.getBoundingClientRect() : null;
  placedAt = boxKey(rect);
  positionTourSpotlight(rect);
  const text = tourText(tourIndex);
  const title = byId('tourTitle');
  const body = byId('tourBody');
  const count = byId('tourStepCount');
  const back = byId<HTMLButtonElement>('tourBackBtn');
  const next = byId('tourNextBtn');
  if (title) title.textContent = text.title;
  if (body) body.textContent = text.body;
  if (count) count.textContent = `${tourIndex + 1}/${TOUR_STEPS.length}`;
  if (back) back.disabled = tourIndex === 0;
  if (next) next.textContent = tourIndex === TOUR_STEPS.length - 1 ? t('tour_finish') : t('tour_next');
  positionTourTooltip(rect, tourStepPlacement(step, narrow));
}

function boxKey(rect: TourBox | null): string {
  return rect ? `${rect.left} ${rect.top} ${rect.width} ${rect.height}` : '';
}

/** Once a frame while the tour shows: places the step again when its element has moved, appeared or gone. */
function followTarget(): void {
  followFrame = 0;
  if (!tourActive) return;
  const target = resolveTourTarget(TOUR_STEPS[tourIndex]);
  if (boxKey(target ? target.getBoundingClientRect() : null) !== placedAt) renderTourStep();
  followFrame = requestAnimationFrame(followTarget);
}

const TOUR_LAYERS = ['tourClickBlocker', 'tourSpotlight', 'tourTooltip'];

function showLayers(show: boolean): void {
  for (const id of TOUR_LAYERS) {
    const el = byId(id);
    if (el) el.hidden = !show;
  }
}

export function startTour(): void {
  // The narrow window's settings and help overlays would hide the page the tour explains.
  for (const id of ['settingsPanel', 'settingsToggle', 'helpModal']) byId(id)?.classList.remove('open');
  tourActive = true;
  tourIndex = 0;
  showLayers(true);
  renderTourStep();
  if (!followFrame) followFrame = requestAnimationFrame(followTarget);
  byId('tourNextBtn')?.focus();
}

function storeSeen(): void {
  try {
    window.localStorage.setItem(TOUR_SEEN_KEY, '1');
  } catch {
    // A store that refuses only means the tour comes back on the next start.
  }
}

export function endTour(): void {
  if (!tourActive) return;
  tourActive = false;
  cancelAnimationFrame(followFrame);
  followFrame = 0;
  showLayers(false);
  storeSeen();
}

export function tourNext(): void {
  if (!tourActive) return;
  if (tourIndex >= TOUR_STEPS.length - 1) {
    endTour();
    return;
  }
  tourIndex++;
  renderTourStep();
}

export function tourBack(): void {
  if (!tourActive || tourIndex === 0) return;
  tourIndex--;
  renderTourStep();
}

function onKey(event: KeyboardEvent): void {
  if (!tourActive) return;
  const action = event.key === 'Escape' ? endTour : event.key === 'ArrowRight' ? tourNext : event.key === 'ArrowLeft' ? tourBack : null;
  if (!action) return;
  // Taken before the page's own handlers, which would otherwise also act on the key under the tour.
  event.preventDefault();
  event.stopPropagation();
  action();
}

export function wireTour(): void {
  byId('tourNextBtn')?.addEventListener('click', tourNext);
  byId('tourBackBtn')?.addEventListener('click', tourBack);
  byId('tourSkipBtn')?.addEventListener('click', endTour);
  byId('tourCloseBtn')?.addEventListener('click', endTour);
  byId('tourRestartBtn')?.addEventListener('click', startTour);
  window.addEventListener('keydown', onKey, true);
  window.addEventListener('resize', () => {
    if (tourActive) renderTourStep();
  });
}

function seenFlagPresent(): boolean {
  try {
    return window.localStorage.getItem(TOUR_SEEN_KEY) !== null;
  } catch {
    return false;
  }
}

/** How often a due auto-start looks again whether the boot console has gone. */
const BOOT_CONSOLE_POLL_MS = 250;

function startUnlessRunning(): void {
  if (tourActive) return;
  // On a slow start the boot console may still be up; the tour waits for it rather than dim it.
  if (document.getElementById('bootTerminal')) {
    setTimeout(startUnlessRunning, BOOT_CONSOLE_POLL_MS);
    return;
  }
  startTour();
}

/** On the first run, starts the tour once the initial layout has settled. */
export function maybeAutoStartTour(): void {
  if (seenFlagPresent()) return;
  setTimeout(startUnlessRunning, TOUR_AUTO_START_MS);
}
