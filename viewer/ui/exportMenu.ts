// The Export control of the statistics card: a menu of formats that saves exactly the set on the globe
// (after the magnitude window) or a picture of the globe. In the desktop host the file goes through the
// host's save dialog: the dialog is asked for at the user's action, the text is written on the writer's
// thread meanwhile or after, and the host writes the chosen file whole. In a plain browser the same items
// download the file.
import { EXPORT_FILE_TYPES, EXPORT_FORMATS, type ExportFormat } from '../export/exportFormats';
import { exportFileName, type ExportNameInput } from '../export/exportFileName';
import { writeExportOffPage } from '../export/exportJob';
import type { QuakeFeature } from '../quakes/quakeFeature';
import { hostBridge } from '../runtime/hostBridge';
import { beginLoad, endLoad } from '../runtime/loadingIndicator';
import { drawSceneAtScale } from '../runtime/scene';
import { getMaxMagnitude, getMinMagnitude } from '../runtime/settings';
import { t } from '../runtime/translate';
import { DAY_MS, dayCacheKey, isoDateToUtcMs } from '../time/calendar';
import { viewState } from '../time/onScreen';
import type { TimelineMarks } from '../time/viewState';

const PICTURE_SCALE = 2;

let _drawn: readonly QuakeFeature[] = [];
let _busy = false;

/** Keeps the set every drawing from scratch reports, which is what an export saves. */
export function rememberDrawnSet(drawn: readonly QuakeFeature[]): void {
  _drawn = drawn;
}

/** The local calendar day of `ms` as a UTC midnight: the file name writes the days the user picked. */
const calendarDay = (ms: number): number => isoDateToUtcMs(dayCacheKey(ms));

function periodOf(marks: TimelineMarks): ExportNameInput['period'] {
  switch (marks.kind) {
    case 'window':
      return { startMs: calendarDay(marks.fromMs), endMs: calendarDay(marks.toMs) + DAY_MS };
    case 'week':
      return { startMs: calendarDay(marks.startMs), endMs: calendarDay(marks.startMs) + 7 * DAY_MS };
    case 'month':
      return { startMs: Date.UTC(marks.year, marks.month, 1), endMs: Date.UTC(marks.year, marks.month + 1, 1) };
    case 'year':
      return { startMs: Date.UTC(marks.year, 0, 1), endMs: Date.UTC(marks.year + 1, 0, 1) };
    case 'day':
      return { startMs: calendarDay(marks.ms), endMs: calendarDay(marks.ms) + DAY_MS };
    case 'none':
      return undefined;
  }
}

/** What the file name says about the drawn set: the view, its period and the magnitude window. */
function nameInput(): ExportNameInput {
  const state = viewState();
  const magnitude = [getMinMagnitude(), getMaxMagnitude()] as const;
  if (state.overlay?.kind === 'replay') return { label: 'aftershocks', magnitude };
  if (state.overlay?.kind === 'historical') return { label: 'historical', magnitude };
  const label = state.shown.source === 'live' ? 'live' : state.shown.source === 'trail' ? 'trail' : undefined;
  return { label, period: periodOf(state.shown.marks), magnitude };
}

/** The globe as it is on screen at twice its size, with the data credit in the lower right corner. */
function drawPicture(): HTMLCanvasElement {
  const picture = drawSceneAtScale(PICTURE_SCALE);
  const ctx = picture?.getContext('2d');
  if (!picture || !ctx) throw new Error('the globe could not be drawn');
  const margin = Math.round(picture.height / 60);
  ctx.font = `${Math.round(picture.height / 45)}px "Noto Sans", sans-serif`;
  ctx.textAlign = 'right';
  ctx.textBaseline = 'bottom';
  ctx.fillStyle = 'rgba(0, 0, 0, 0.55)';
  const credit = t('export_credit');
  const width = ctx.measureText(credit).width;
  const height = Math.round(picture.height / 45) * 1.4;
  ctx.fillRect(picture.width - width - 2 * margin, picture.height - height - margin, width + 2 * margin, height + margin);
  ctx.fillStyle = 'rgba(255, 255, 255, 0.9)';
  ctx.fillText(credit, picture.width - margin, picture.height - margin);
  return picture;
}

function pngOf(picture: HTMLCanvasElement): Promise<Blob> {
  return new Promise((resolve, reject) =>
    picture.toBlob((blob) => (blob ? resolve(blob) : reject(new Error('the picture could not be encoded'))), 'image/png'),
  );
}

/** The bytes of a blob as base64, the form the host takes a picture in. */
async function base64Of(blob: Blob): Promise<string> {
  const bytes = new Uint8Array(await blob.arrayBuffer());
  let binary = '';
  const CHUNK = 0x8000;
  for (let i = 0; i < bytes.length; i += CHUNK) binary += String.fromCharCode(...bytes.subarray(i, i + CHUNK));
  return btoa(binary);
}

interface ExportContent {
  /** Text as written, or for the picture its PNG bytes. */
  make(): Promise<string | Blob>;
}

function contentFor(format: ExportFormat): ExportContent {
  if (format === 'png') {
    // Drawn at once: the picture is the globe at the moment of the action, not after a dialog.
    const picture = drawPicture();
    return { make: () => pngOf(picture) };
  }
  const features = _drawn;
  return { make: () => writeExportOffPage(format, features) };
}

/** Saves through the host's dialog; null when the user cancelled, else the saved file's name. */
async function saveThroughHost(format: ExportFormat, name: string, content: ExportContent): Promise<string | null> {
  const host = hostBridge();
  if (!host) throw new Error('no host');
  const choice = (await host.invoke('chooseExportFile', { format, suggestedName: name })) as { chosen: boolean; token?: string; name?: string };
  if (!choice.chosen || !choice.token) return null;
  const made = await content.make();
  const text = typeof made === 'string' ? made : await base64Of(made);
  await host.invoke('writeExportFile', { token: choice.token, content: text });
  return choice.name ?? name;
}

/** Downloads through the browser, where no host is there to ask. */
async function download(format: ExportFormat, name: string, content: ExportContent): Promise<string> {
  const made = await content.make();
  const blob = typeof made === 'string' ? new Blob([made], { type: EXPORT_FILE_TYPES[format].mimeType }) : made;
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.hidden = true;
  document.body.appendChild(link);
  link.click();
  link.remove();
  // The download has taken its copy once the click has been handled.
  setTimeout(() => URL.revokeObjectURL(url), 0);
  return name;
}

function showNote(text: string): void {
  const note = document.getElementById('exportNote');
  if (note) note.textContent = text;
}

async function runExport(format: ExportFormat): Promise<void> {
  if (_busy) return;
  _busy = true;
  showNote('');
  beginLoad();
  try {
    const name = exportFileName(format, nameInput());
    const content = contentFor(format);
    const saved = hostBridge() ? await saveThroughHost(format, name, content) : await download(format, name, content);
    if (saved !== null) showNote(t('export_saved', { name: saved }));
  } catch (err) {
    showNote(t('export_failed', { reason: err instanceof Error ? err.message : String(err) }));
    console.error('export failed', err);
  } finally {
    endLoad();
    _busy = false;
  }
}

function menuItems(menu: HTMLElement): HTMLButtonElement[] {
  return Array.from(menu.querySelectorAll<HTMLButtonElement>('[data-export]'));
}

function isExportFormat(value: string | undefined): value is ExportFormat {
  return (EXPORT_FORMATS as readonly string[]).includes(value ?? '');
}

export function wireExportMenu(): void {
  const button = document.getElementById('exportButton');
  const menu = document.getElementById('exportMenu');
  if (!button || !menu) return;
  const setOpen = (open: boolean, focus: 'first' | 'button' | 'none' = 'none') => {
    menu.hidden = !open;
    button.setAttribute('aria-expanded', String(open));
    if (open && focus === 'first') menuItems(menu)[0]?.focus();
    if (!open && focus === 'button') button.focus();
  };
  button.addEventListener('click', () => setOpen(menu.hidden, 'first'));
  for (const item of menuItems(menu)) {
    item.addEventListener('click', () => {
      setOpen(false, 'button');
      if (isExportFormat(item.dataset.export)) void runExport(item.dataset.export);
    });
  }
  menu.addEventListener('keydown', (event) => {
    const items = menuItems(menu);
    const at = items.indexOf(document.activeElement as HTMLButtonElement);
    if (event.key === 'Escape') setOpen(false, 'button');
    else if (event.key === 'ArrowDown') items[(at + 1) % items.length]?.focus();
    else if (event.key === 'ArrowUp') items[(at - 1 + items.length) % items.length]?.focus();
    else if (event.key === 'Home') items[0]?.focus();
    else if (event.key === 'End') items[items.length - 1]?.focus();
    else return;
    event.preventDefault();
  });
  window.addEventListener('mousedown', (event) => {
    if (!menu.hidden && !menu.contains(event.target as Node) && !button.contains(event.target as Node)) setOpen(false);
  });
  // Ctrl+E (⌘E) opens the menu from anywhere, with the first format focused.
  window.addEventListener('keydown', (event) => {
    if (!(event.ctrlKey || event.metaKey) || event.altKey || event.key.toLowerCase() !== 'e') return;
    event.preventDefault();
    setOpen(true, 'first');
  });
}
