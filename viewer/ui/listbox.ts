// Panel-styled listbox: a button and a menu in the look of the viewer's panels, fronting a hidden native
// list. The native list stays the single store of the value, the option texts and the change
// notification, so no other code needs to know the widget exists.

interface PanelSelect {
  select: HTMLSelectElement;
  wrap: HTMLElement;
  btn: HTMLElement;
  label: HTMLElement;
  menu: HTMLElement;
  /** Keyboard-highlighted row, −1 for none. */
  activeIndex: number;
}

const _selects = new Map<string, PanelSelect>();

/** Least gap kept between a menu and the window's side edges. */
const MENU_EDGE_PX = 16;

function rowsOf(entry: PanelSelect): HTMLElement[] {
  return Array.from(entry.menu.children) as HTMLElement[];
}

function buildRows(selectId: string, entry: PanelSelect): void {
  entry.menu.textContent = '';
  for (let i = 0; i < entry.select.options.length; i++) {
    const row = document.createElement('div');
    row.id = `${selectId}Opt${i}`;
    row.className = 'psel-opt';
    row.setAttribute('role', 'option');
    // A press, not a click: the window-wide outside-click closing would shut the menu before a click lands.
    row.addEventListener('mousedown', (event) => {
      if (event.button !== 0) return;
      event.preventDefault();
      choosePanelSelectOption(selectId, row.dataset.value ?? '');
    });
    row.addEventListener('mouseenter', () => setPanelSelectActive(selectId, i));
    entry.menu.appendChild(row);
  }
}

/** Re-reads the options and the value into the widget; does nothing for an unregistered id. */
export function syncPanelSelect(selectId: string): void {
  const entry = _selects.get(selectId);
  if (!entry) return;
  const { select, menu, label } = entry;
  if (menu.children.length !== select.options.length) buildRows(selectId, entry);
  const rows = rowsOf(entry);
  const hasValue = select.selectedIndex >= 0;
  rows.forEach((row, i) => {
    const option = select.options[i];
    if (!option) return;
    row.dataset.value = option.value;
    row.textContent = option.text;
    row.setAttribute('aria-selected', String(hasValue && option.value === select.value));
  });
  label.textContent = hasValue ? (select.options[select.selectedIndex]?.text ?? '') : '';
}

/** Scrolls the menu by the least amount that brings the row into view. */
function revealRow(menu: HTMLElement, row: HTMLElement): void {
  const top = row.offsetTop;
  const bottom = top + row.offsetHeight;
  if (top < menu.scrollTop) menu.scrollTop = top;
  else if (bottom > menu.scrollTop + menu.clientHeight) menu.scrollTop = bottom - menu.clientHeight;
}

export function setPanelSelectActive(selectId: string, index: number): void {
  const entry = _selects.get(selectId);
  if (!entry) return;
  entry.activeIndex = index;
  const rows = rowsOf(entry);
  rows.forEach((row, i) => row.classList.toggle('active', i === index));
  const active = rows[index];
  if (active) {
    entry.btn.setAttribute('aria-activedescendant', active.id);
    revealRow(entry.menu, active);
  } else {
    entry.btn.removeAttribute('aria-activedescendant');
  }
}

/** Keeps a menu that opens in place inside the window horizontally; wider labels widen it to the left. */
function fitMenuToWindow(entry: PanelSelect): void {
  if (!entry.wrap.contains(entry.menu)) return;
  entry.menu.style.left = '';
  const rect = entry.menu.getBoundingClientRect();
  const overRight = rect.right - (window.innerWidth - MENU_EDGE_PX);
  if (overRight > 0) {
    const shift = Math.min(overRight, rect.left - MENU_EDGE_PX);
    if (shift > 0) entry.menu.style.left = `${-shift}px`;
  }
}

/**
 * A menu that lives outside its widget (where a column's clipping and blur would clip a fixed-position child)
 * is placed under its button whenever it opens, by mouse or keyboard, and again once layout has settled.
 */
function placeFloatingMenu(entry: PanelSelect): void {
  if (entry.wrap.contains(entry.menu)) return;
  const place = () => {
    const r = entry.btn.getBoundingClientRect();
    entry.menu.style.left = `${r.left}px`;
    entry.menu.style.top = `${r.bottom + 6}px`;
    entry.menu.style.minWidth = `${r.width}px`;
  };
  place();
  requestAnimationFrame(place);
}

/** One scrim for every widget: shown while any menu is open, and the bottom bar lifted above the page. */
export function updateSelectBackdrop(): void {
  let anyOpen = false;
  _selects.forEach((entry) => {
    if (!entry.menu.hidden) anyOpen = true;
  });
  const backdrop = document.getElementById('selectBackdrop');
  if (backdrop) backdrop.hidden = !anyOpen;
  document.documentElement.classList.toggle('select-open', anyOpen);
}

export function setPanelSelectOpen(selectId: string, open: boolean): void {
  const entry = _selects.get(selectId);
  if (!entry) return;
  entry.menu.hidden = !open;
  entry.wrap.classList.toggle('open', open);
  entry.btn.setAttribute('aria-expanded', String(open));
  if (open) {
    placeFloatingMenu(entry);
    fitMenuToWindow(entry);
    setPanelSelectActive(selectId, Math.max(0, entry.select.selectedIndex));
  } else {
    setPanelSelectActive(selectId, -1);
  }
  updateSelectBackdrop();
}

export function isPanelSelectOpen(selectId: string): boolean {
  const entry = _selects.get(selectId);
  return !!entry && !entry.menu.hidden;
}

/** Sets the value as a direct choice would; the change notification goes out only when it changed. */
export function choosePanelSelectOption(selectId: string, value: string): void {
  const entry = _selects.get(selectId);
  if (!entry) return;
  const changed = entry.select.value !== value;
  entry.select.value = value;
  syncPanelSelect(selectId);
  setPanelSelectOpen(selectId, false);
  entry.btn.focus();
  if (changed) entry.select.dispatchEvent(new Event('change', { bubbles: true }));
}

export function onPanelSelectKeydown(selectId: string, event: KeyboardEvent): void {
  const entry = _selects.get(selectId);
  if (!entry) return;
  const open = !entry.menu.hidden;
  const key = event.key;
  if (!open) {
    if (key === 'ArrowUp' || key === 'ArrowDown' || key === 'Enter' || key === ' ') {
      event.preventDefault();
      setPanelSelectOpen(selectId, true);
    }
    return;
  }
  const count = entry.menu.children.length;
  const current = entry.activeIndex;
  switch (key) {
    case 'Escape':
      event.preventDefault();
      event.stopPropagation();
      setPanelSelectOpen(selectId, false);
      break;
    case 'ArrowDown':
      event.preventDefault();
      if (count > 0) setPanelSelectActive(selectId, current < 0 || current >= count - 1 ? 0 : current + 1);
      break;
    case 'ArrowUp':
      event.preventDefault();
      if (count > 0) setPanelSelectActive(selectId, current <= 0 ? count - 1 : current - 1);
      break;
    case 'Home':
      event.preventDefault();
      if (count > 0) setPanelSelectActive(selectId, 0);
      break;
    case 'End':
      event.preventDefault();
      if (count > 0) setPanelSelectActive(selectId, count - 1);
      break;
    case 'Enter':
    case ' ': {
      event.preventDefault();
      const row = rowsOf(entry)[current];
      if (row) choosePanelSelectOption(selectId, row.dataset.value ?? '');
      break;
    }
    default:
      break;
  }
}

/**
 * Creates the widget over an existing native list; does nothing if any of its five elements is missing.
 * Call it after the list's change listener is bound, since choosing an option fires it.
 */
export function initPanelSelect(selectId: string): void {
  if (_selects.has(selectId)) return;
  const select = document.getElementById(selectId);
  const wrap = document.getElementById(`${selectId}Wrap`);
  const btn = document.getElementById(`${selectId}Btn`);
  const label = document.getElementById(`${selectId}Label`);
  const menu = document.getElementById(`${selectId}Menu`);
  if (!(select instanceof HTMLSelectElement) || !wrap || !btn || !label || !menu) return;
  const entry: PanelSelect = { select, wrap, btn, label, menu, activeIndex: -1 };
  _selects.set(selectId, entry);
  // The select-only combobox: the button keeps the focus and shows the value, the list is its popup, and the
  // active option is named by aria-activedescendant while the list is open.
  btn.setAttribute('role', 'combobox');

  btn.addEventListener('click', (event) => {
    event.stopPropagation();
    setPanelSelectOpen(selectId, menu.hidden);
  });
  wrap.addEventListener('keydown', (event) => onPanelSelectKeydown(selectId, event));
  window.addEventListener('click', (event) => {
    if (menu.hidden) return;
    const target = event.target instanceof Node ? event.target : null;
    if (target && (wrap.contains(target) || menu.contains(target))) return;
    setPanelSelectOpen(selectId, false);
  });
  syncPanelSelect(selectId);
}
