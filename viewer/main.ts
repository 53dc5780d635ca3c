// The viewer's boot sequence. Every subsystem comes up as its own named step, in a fixed order; the
// network work of the data phase waits until the globe's first frame has been painted.
import { bootPhase } from './runtime/boot';
import { wireToolbox } from './camera/toolbox';
import { positionLayout } from './runtime/layout';
import { initScene } from './runtime/scene';
import { applyLanguage, detectInitialLang, wireLangSwitcher } from './ui/i18n';
import { loadFeed } from './quakes/feeds';
import { wireFeedSelect } from './ui/feedSelect';
import { wireUI } from './ui/wireUI';

function writeConsoleBanner(): void {
  console.log(
    '%cOrvalis%c  Velmar',
    'font: 600 14px system-ui; color: #4fd1ff; letter-spacing: .08em',
    'font: 12px system-ui; color: #8fa3b8',
  );
}

function startData(): void {
  // Data loads join here as their subsystems land: volcanoes, the default feed, the timeline range.
  void loadFeed('all_week');
}

function boot(): void {
  initScene();
  applyLanguage(detectInitialLang());
  wireLangSwitcher();
  // Bound before wireUI builds the panel-styled list on it: choosing an option fires the change event.
  wireFeedSelect();
  wireUI();
  wireToolbox();
  bootPhase('data');
  requestAnimationFrame(() => requestAnimationFrame(startData));
  positionLayout();
}

writeConsoleBanner();
boot();
