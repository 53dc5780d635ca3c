// The name a saved file is offered under, saying what it holds: the view, its period and the magnitude
// window, e.g. "orvalis_2020-06-01_2020-06-08_M0.0-10.0.qml". Only ASCII letters, digits, ".", "_" and "-",
// so the name is valid and the same on every file system, and nothing in it can name another folder.
import { EXPORT_FILE_TYPES, type ExportFormat } from './exportFormats';
import { isoUtc } from './fieldText';

export interface ExportNameInput {
  /** What is drawn when it is not, or not only, a picked period: "live-week", "replay", "historical". */
  label?: string;
  /** The drawn period's bounds as the view holds them, ms since the epoch; written as UTC days. */
  period?: { startMs: number; endMs: number };
  /** The magnitude window the set was drawn through. */
  magnitude: readonly [number, number];
}

const LABEL_MAX = 40;
const CALENDAR_DAY = /^\d{4}-\d{2}-\d{2}$/;

function labelPart(label: string): string {
  return label
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, '-')
    .replace(/^-+|-+$/g, '')
    .slice(0, LABEL_MAX)
    .replace(/-+$/, '');
}

export function exportFileName(format: ExportFormat, input: ExportNameInput): string {
  const parts = ['orvalis'];
  const label = labelPart(input.label ?? '');
  if (label !== '') parts.push(label);
  if (input.period !== undefined) {
    for (const ms of [input.period.startMs, input.period.endMs]) {
      // Years past 9999 or before year 0 would bring a sign into the name.
      const day = isoUtc(ms).slice(0, 10);
      if (CALENDAR_DAY.test(day)) parts.push(day);
    }
  }
  const [min, max] = input.magnitude;
  if (Number.isFinite(min) && Number.isFinite(max)) parts.push('M' + min.toFixed(1) + '-' + max.toFixed(1));
  return parts.join('_') + '.' + EXPORT_FILE_TYPES[format].extension;
}
