// Open and close rules of the side panels. Wide windows: the five docked panels collapse and expand from
// their headers, at most one open. Narrow windows: the panels open from round buttons as dropdowns and
// centred modals over a shared overlay. The choice is taken once, from the width at wiring.
import { isNarrowWindow } from '../runtime/scene';
import { t } from '../runtime/translate';
import { wireLicenseModal } from './license';

const DESKTOP_PANELS: ReadonlyArray<[panelId: string, headerClass: string]> = [
  ['aboutPanel', 'about-header'],
  ['settingsPanel', 'settings-header'],
  ['layersPanel', 'layers-header'],
  ['helpPanel', 'help-panel-header'],
  ['supportPanel', 'support-header'],
];

type NarrowPanelKey = 'settings' | 'layers' | 'help' | 'list' | 'about';

const NARROW_PANELS: Readonly<Record<NarrowPanelKey, [panelId: string, toggleId: string]>> = {
  settings: ['settingsPanel', 'settingsToggle'],
  layers: ['layersPanel', 'layersToggle'],
  help: ['helpModal', 'helpToggle'],
  list: ['recentPanel', 'recentPanelToggle'],
  about: ['aboutPanel', 'aboutToggle'],
};

/** The panels behind the shared overlay (the help modal brings its own backdrop). */
const OVERLAY_PANELS: readonly NarrowPanelKey[] = ['settings', 'layers', 'list', 'about'];

const LEGEND_AUTO_CLOSE_MS = 5000;

let _legendTimer: number | undefined;
let _wired = false;

function byId(id: string): HTMLElement | null {
  return document.getElementById(id);
}

function targetNode(event: Event): Node | null {
  return event.target instanceof Node ? event.target : null;
}

function within(node: Node | null, ...elements: Array<HTMLElement | null>): boolean {
  return !!node && elements.some((el) => !!el && el.contains(node));
}

// Wide windows ---------------------------------------------------------------------------------------

function setPanelCollapsed(panel: HTMLElement, collapsed: boolean): void {
  panel.classList.toggle('collapsed', collapsed);
  panel.querySelector('.panel-collapse')?.setAttribute('aria-expanded', String(!collapsed));
}

/** Expands a collapsed panel and collapses every other; collapses an expanded one. */
export function toggleDesktopPanel(panelId: string): void {
  const panel = byId(panelId);
  if (!panel) return;
  if (!panel.classList.contains('collapsed')) {
    setPanelCollapsed(panel, true);
    return;
  }
  for (const [otherId] of DESKTOP_PANELS) {
    const other = byId(otherId);
    if (other) setPanelCollapsed(other, other !== panel);
  }
}

function makeCollapseButton(panelId: string, panel: HTMLElement): HTMLButtonElement {
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'panel-collapse';
  // Its name is its own label followed by the panel's heading ("Collapse or expand Settings"), both retranslated.
  button.id = `${panelId}Collapse`;
  button.dataset.i18nAriaLabel = 'panel_toggle_aria';
  button.setAttribute('aria-label', t('panel_toggle_aria'));
  const heading = panel.querySelector('h2');
  if (heading?.id) button.setAttribute('aria-labelledby', `${button.id} ${heading.id}`);
  button.setAttribute('aria-expanded', 'false');
  const svgNs = 'http://www.w3.org/2000/svg';
  const svg = document.createElementNS(svgNs, 'svg');
  svg.setAttribute('viewBox', '0 0 12 12');
  svg.setAttribute('aria-hidden', 'true');
  const path = document.createElementNS(svgNs, 'path');
  path.setAttribute('d', 'M3 4.5l3 3 3-3');
  svg.appendChild(path);
  button.appendChild(svg);
  return button;
}

function wireDesktopPanels(): void {
  for (const [panelId, headerClass] of DESKTOP_PANELS) {
    const panel = byId(panelId);
    const header = panel?.querySelector<HTMLElement>(`.${headerClass}`);
    if (!panel || !header) continue;
    header.style.cursor = 'pointer';
    const button = makeCollapseButton(panelId, panel);
    button.setAttribute('aria-controls', panelId);
    header.appendChild(button);
    setPanelCollapsed(panel, panel.classList.contains('collapsed'));
    button.addEventListener('click', (event) => {
      event.stopPropagation();
      toggleDesktopPanel(panelId);
    });
    header.addEventListener('click', (event) => {
      // Links and the narrow-window close buttons in a header keep their own meaning.
      if (event.target instanceof Element && event.target.closest('a, button')) return;
      toggleDesktopPanel(panelId);
    });
  }
}

// Narrow windows -------------------------------------------------------------------------------------

function narrowElements(key: NarrowPanelKey): [HTMLElement | null, HTMLElement | null] {
  const [panelId, toggleId] = NARROW_PANELS[key];
  return [byId(panelId), byId(toggleId)];
}

export function isNarrowPanelOpen(key: NarrowPanelKey): boolean {
  return !!narrowElements(key)[0]?.classList.contains('open');
}

function updateOverlay(): void {
  const overlay = byId('mobileOverlay');
  if (overlay) overlay.classList.toggle('open', OVERLAY_PANELS.some(isNarrowPanelOpen));
}

function setNarrowPanelOpen(key: NarrowPanelKey, open: boolean): void {
  const [panel, toggle] = narrowElements(key);
  if (!panel) return;
  panel.classList.toggle('open', open);
  if (toggle) {
    toggle.classList.toggle('open', open);
    toggle.setAttribute('aria-expanded', String(open));
  }
  // Settings and layers open full, never in their collapsed desktop state.
  if (open && (key === 'settings' || key === 'layers')) panel.classList.remove('collapsed');
  updateOverlay();
}

/** Opens one narrow-window panel (closing the four others) or closes it when it is open. */
export function toggleNarrowPanel(key: NarrowPanelKey): void {
  if (isNarrowPanelOpen(key)) {
    setNarrowPanelOpen(key, false);
    return;
  }
  for (const other of Object.keys(NARROW_PANELS) as NarrowPanelKey[]) {
    if (other !== key) setNarrowPanelOpen(other, false);
  }
  setNarrowPanelOpen(key, true);
}

function closeOverlayPanels(): void {
  for (const key of OVERLAY_PANELS) setNarrowPanelOpen(key, false);
}

function setLegendOpen(open: boolean): void {
  const legend = byId('legend');
  const toggle = byId('legendToggle');
  if (!legend) return;
  legend.classList.toggle('open', open);
  if (toggle) {
    toggle.hidden = open;
    toggle.setAttribute('aria-expanded', String(open));
  }
  window.clearTimeout(_legendTimer);
  if (open) _legendTimer = window.setTimeout(() => setLegendOpen(false), LEGEND_AUTO_CLOSE_MS);
}

function wireNarrowToggles(): void {
  for (const key of Object.keys(NARROW_PANELS) as NarrowPanelKey[]) {
    const [, toggle] = narrowElements(key);
    toggle?.setAttribute('aria-expanded', 'false');
    toggle?.addEventListener('click', () => toggleNarrowPanel(key));
  }
  byId('mobileOverlay')?.addEventListener('click', closeOverlayPanels);

  // Settings and layers close on a click anywhere outside the panel and its button, also on controls
  // that keep their clicks to themselves (the capture phase sees every click first).
  document.addEventListener(
    'click',
    (event) => {
      const node = targetNode(event);
      for (const key of ['settings', 'layers'] as const) {
        const [panel, toggle] = narrowElements(key);
        if (isNarrowPanelOpen(key) && node && node.isConnected && !within(node, panel, toggle)) {
          setNarrowPanelOpen(key, false);
        }
      }
    },
    { capture: true },
  );
  // The list closes on a press, not a click: choosing from its menu collapses the menu during the
  // press, so the click that follows would land on whatever lies beneath and look like an outside click.
  document.addEventListener('mousedown', (event) => {
    if (!isNarrowPanelOpen('list')) return;
    const [panel, toggle] = narrowElements('list');
    if (!within(targetNode(event), panel, toggle, byId('recentListSelectMenu'))) setNarrowPanelOpen('list', false);
  });

  const closers: ReadonlyArray<[string, NarrowPanelKey]> = [
    ['settingsCloseBtn', 'settings'],
    ['layersCloseBtn', 'layers'],
    ['recentPanelCloseBtn', 'list'],
    ['aboutCloseBtn', 'about'],
    ['helpCloseBtn', 'help'],
  ];
  for (const [buttonId, key] of closers) {
    byId(buttonId)?.addEventListener('click', (event) => {
      event.stopPropagation();
      setNarrowPanelOpen(key, false);
    });
  }
  // The licence view lies below the narrow-window panels, so its link takes the about panel away.
  byId('aboutLicenseLink')?.addEventListener('click', () => setNarrowPanelOpen('about', false));

  const helpModal = byId('helpModal');
  helpModal?.addEventListener('click', (event) => {
    if (event.target === helpModal) setNarrowPanelOpen('help', false);
  });
  window.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && isNarrowPanelOpen('help')) setNarrowPanelOpen('help', false);
  });

  byId('legendToggle')?.addEventListener('click', () => {
    setLegendOpen(!byId('legend')?.classList.contains('open'));
  });
}

function liftNarrowPanels(): void {
  for (const id of ['recentPanel', 'aboutPanel']) {
    const panel = byId(id);
    if (panel && panel.parentElement !== document.body) document.body.appendChild(panel);
  }
}

/** Binds the panel behaviour and the licence view; called once from the UI wiring. */
export function wirePanels(): void {
  if (_wired) return;
  _wired = true;
  if (isNarrowWindow()) {
    liftNarrowPanels();
    setLegendOpen(true);
  } else {
    wireDesktopPanels();
  }
  wireNarrowToggles();
  wireLicenseModal();
}
