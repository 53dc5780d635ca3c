// Page layout: docks the floating panels to the measured height of the bottom bar and moves the few
// shared elements between their wide and narrow homes. Elements that scripts update by id exist once
// and are moved, never copied.
import { centerGlobeVertically, isNarrowWindow } from './scene';

/** Gap between the docked panels and the timeline bar in wide windows. */
const WIDE_DOCK_GAP_PX = 16;
/** Player height assumed when the page has no player. */
const FALLBACK_PLAYER_HEIGHT_PX = 50;
/** Height of the legend's round button and the gap above it (narrow windows). */
const LEGEND_BUTTON_PX = 42;
const LEGEND_GAP_PX = 8;
/** Top inset of the right column and the gap kept above the statistics card. */
const RIGHT_COLUMN_TOP_PX = 16;
const RIGHT_COLUMN_CARD_GAP_PX = 10;
const RIGHT_COLUMN_MIN_PX = 100;

let _statsCardObserver: ResizeObserver | null = null;

function byId(id: string): HTMLElement | null {
  return document.getElementById(id);
}

function appendIfMoved(parent: Element, child: Element): void {
  if (child.parentElement !== parent || parent.lastElementChild !== child) parent.appendChild(child);
}

function prependIfMoved(parent: Element, child: Element): void {
  if (parent.firstElementChild !== child) parent.insertBefore(child, parent.firstElementChild);
}

function insertBeforeIfMoved(parent: Element, child: Element, before: Element): void {
  if (child.parentElement !== parent || child.nextElementSibling !== before) parent.insertBefore(child, before);
}

/** Puts the period block, the largest-event block and the status line where the window width wants them. */
export function layoutMobileInfo(): void {
  const period = document.querySelector('.tl-period-block');
  const stats = byId('stats');
  const player = byId('playInfo');
  const legend = byId('legend');
  if (!period || !stats || !player || !legend) return;
  const largest = document.querySelector('.stat-max-block');
  const status = byId('status');
  if (isNarrowWindow()) {
    appendIfMoved(stats, period);
    if (largest) prependIfMoved(player, largest);
    if (status) appendIfMoved(legend, status);
    return;
  }
  const card = byId('statsCard');
  if (status) prependIfMoved(period, status);
  if (card) {
    if (largest) {
      if (largest.parentElement !== card) card.appendChild(largest);
      if (card.firstElementChild !== largest) card.insertBefore(largest, card.firstElementChild);
    }
    appendIfMoved(card, period);
  } else {
    appendIfMoved(stats, period);
    if (largest) insertBeforeIfMoved(stats, largest, period);
  }
}

/** The help text lives in the help panel on wide windows and in the help modal on narrow ones. */
export function layoutHelpContent(): void {
  const body = byId('helpBody');
  if (!body) return;
  if (isNarrowWindow()) {
    const modalBody = byId('helpModalBody');
    if (modalBody && body.parentElement !== modalBody) modalBody.appendChild(body);
    return;
  }
  const panel = byId('helpPanel');
  const home = panel?.querySelector('.help-home') ?? panel;
  if (home && body.parentElement !== home) home.appendChild(body);
}

/** Rendered height with its fraction: rounded heights would let docked edges drift by a pixel. */
function heightOf(el: HTMLElement): number {
  return el.getBoundingClientRect().height;
}

function setBottom(el: HTMLElement | null, px: number | null): void {
  if (el) el.style.bottom = px === null ? '' : `${px}px`;
}

/**
 * Docks the panels above the timeline bar, which itself sits on the footer; runs at the end of the boot,
 * on every resize and whenever the statistics card changes size.
 */
export function positionLayout(): void {
  layoutMobileInfo();
  layoutHelpContent();
  const timeline = byId('timeline');
  const footer = byId('siteFooter');
  if (!timeline || !footer) return;

  const footerHeight = heightOf(footer);
  timeline.style.bottom = `${footerHeight}px`;
  const narrow = isNarrowWindow();
  const timelineHeight = heightOf(timeline);
  const above = timelineHeight + footerHeight + (narrow ? 0 : WIDE_DOCK_GAP_PX);

  const player = byId('playInfo');
  const toolbox = byId('toolboxPanel');
  const legendToggle = byId('legendToggle');
  const leftStack = byId('topLeftStack');
  const bottomLeft = byId('bottomLeftStack');
  const statsCard = byId('statsCard');
  const rightColumn = byId('rightColumn');

  setBottom(player, above);
  if (narrow) {
    if (toolbox) {
      const playerHeight = player ? heightOf(player) : FALLBACK_PLAYER_HEIGHT_PX;
      setBottom(toolbox, above + playerHeight);
      const legendBottom = above + playerHeight + heightOf(toolbox) + LEGEND_GAP_PX;
      setBottom(legendToggle, legendBottom);
      if (leftStack) {
        leftStack.style.top = 'auto';
        setBottom(leftStack, legendBottom + LEGEND_BUTTON_PX + LEGEND_GAP_PX);
      }
    }
    if (rightColumn) rightColumn.style.maxHeight = '';
  } else {
    setBottom(toolbox, null);
    setBottom(bottomLeft, above);
    if (leftStack) {
      leftStack.style.top = '';
      setBottom(leftStack, timelineHeight + footerHeight);
    }
    if (statsCard) {
      setBottom(statsCard, above);
      if (!_statsCardObserver && typeof ResizeObserver === 'function') {
        // The card's height follows the place name of the largest event, so the column cap must follow
        // it; the bar and the footer grow when their contents wrap.
        _statsCardObserver = new ResizeObserver(() => positionLayout());
        for (const el of [statsCard, timeline, footer]) _statsCardObserver.observe(el);
      }
    }
    if (rightColumn) {
      const cardHeight = statsCard ? heightOf(statsCard) : 0;
      const maxHeight = window.innerHeight - RIGHT_COLUMN_TOP_PX - above - (cardHeight + RIGHT_COLUMN_CARD_GAP_PX);
      rightColumn.style.maxHeight = `${Math.max(RIGHT_COLUMN_MIN_PX, maxHeight)}px`;
    }
  }
  centerGlobeVertically(bottomLeft, timeline);
}
