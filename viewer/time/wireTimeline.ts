// Start-up wiring of the timeline strip, the year controls and the player.
import { getDayTrailLength } from '../runtime/settings';
import { TIMELINE_MIN_YEAR } from './calendar';
import { loadDayData } from './dayView';
import { showTrailingDays } from './periodViews';
import { isPlaySpeed, type PlayDirection } from './playbackLoop';
import { connectPlayer, getPlaySpeed, playLoop, setPlaySpeed, stopPlayback } from './player';
import {
  buildTimeline,
  getTimelineYear,
  monthMetaOf,
  populateYearSelect,
  updateYearArrowState,
  weekMetaOf,
} from './timelineStrip';
import { selectSingleWeek, selectWholeMonth, selectWholeYear } from './timelinePicks';

function byId<T extends HTMLElement>(id: string): T | null {
  return document.getElementById(id) as T | null;
}

/** Another year in the strip; nothing is fetched, the globe keeps its data until a period is picked. */
function changeYear(year: number): void {
  if (year < TIMELINE_MIN_YEAR || year > new Date().getFullYear()) return;
  stopPlayback();
  const select = byId<HTMLSelectElement>('yearSelect');
  if (select) select.value = String(year);
  buildTimeline(year);
  updateYearArrowState();
}

function wireYearControls(): void {
  const select = byId<HTMLSelectElement>('yearSelect');
  select?.addEventListener('change', () => changeYear(Number(select.value)));
  byId('yearPrev')?.addEventListener('click', () => changeYear(getTimelineYear() - 1));
  byId('yearNext')?.addEventListener('click', () => changeYear(getTimelineYear() + 1));
  byId('yearLabelBtn')?.addEventListener('click', () => void selectWholeYear(getTimelineYear()));
  // One listener for the strip, which is rebuilt with every year.
  byId('timeline-months')?.addEventListener('click', (event) => {
    const target = event.target instanceof Element ? event.target : null;
    const week = target?.closest('.tl-week');
    const weekMeta = week ? weekMetaOf(week) : undefined;
    if (weekMeta) {
      void selectSingleWeek(weekMeta);
      return;
    }
    const label = target?.closest('.tl-month-label');
    const monthMeta = label ? monthMetaOf(label) : undefined;
    if (monthMeta) void selectWholeMonth(monthMeta);
  });
}

export function updatePlayButtonsUI(direction: PlayDirection): void {
  byId('playReverse')?.classList.toggle('active', direction === -1);
  byId('playForward')?.classList.toggle('active', direction === 1);
  const pause = byId<HTMLButtonElement>('playPause');
  if (pause) pause.disabled = direction === 0;
}

function paintSpeedButtons(): void {
  document.querySelectorAll<HTMLElement>('.speed-btn').forEach((btn) => {
    btn.classList.toggle('active', parseInt(btn.dataset.speed ?? '', 10) === getPlaySpeed());
  });
}

function wirePlayer(): void {
  connectPlayer(loadDayData, updatePlayButtonsUI);
  byId('playReverse')?.addEventListener('click', () => void playLoop(-1));
  byId('playForward')?.addEventListener('click', () => void playLoop(1));
  byId('playPause')?.addEventListener('click', stopPlayback);
  byId('playLatest')?.addEventListener('click', () => void showTrailingDays(getDayTrailLength()));
  document.querySelectorAll<HTMLElement>('.speed-btn').forEach((btn) => {
    btn.addEventListener('click', () => {
      const speed = parseInt(btn.dataset.speed ?? '', 10);
      if (!isPlaySpeed(speed)) return;
      setPlaySpeed(speed);
      paintSpeedButtons();
    });
  });
  paintSpeedButtons();
  updatePlayButtonsUI(0);
}

export function wireTimeline(): void {
  populateYearSelect();
  buildTimeline(new Date().getFullYear());
  updateYearArrowState();
  wireYearControls();
  wirePlayer();
}
