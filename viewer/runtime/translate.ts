// Lookup of interface texts in the current language, and the date labels built from them. Free of the
// page so that it runs in unit tests; the page side lives in ui/i18n.ts.
import { I18N, SUPPORTED_LANGS, type Lang } from './locales';
import type { Dictionary, MonthNames, TourEntry } from './locales/types';

export { I18N, SUPPORTED_LANGS, type Lang };

/**
 * A value filled into a template. A function is a text of the current language (a period's label) and is
 * called at each filling, so a message written again after a language switch is wholly in the new language.
 */
export type TemplateValue = string | number | (() => string);
export type TemplateVars = Record<string, TemplateValue>;

export const LOCALE_MAP: Readonly<Record<Lang, string>> = {
  tr: 'tr-TR',
  en: 'en-US',
  es: 'es-ES',
  zh: 'zh-CN',
  hi: 'hi-IN',
  ru: 'ru-RU',
  pt: 'pt-PT',
  fr: 'fr-FR',
};

/** Order in which a system language tag is matched; the first prefix that fits wins. */
const SYSTEM_LANG_PREFIXES: readonly Lang[] = ['zh', 'es', 'hi', 'ru', 'tr', 'pt', 'fr', 'en'];

let currentLang: string = 'en';

export function isSupportedLang(code: unknown): code is Lang {
  return typeof code === 'string' && Object.prototype.hasOwnProperty.call(I18N, code);
}

export function getCurrentLang(): string {
  return currentLang;
}

/** Makes `lang` current, or English when the table has no dictionary for it; returns the code used. */
export function setCurrentLang(lang: string): Lang {
  const code: Lang = isSupportedLang(lang) ? lang : 'en';
  currentLang = code;
  return code;
}

export function currentLocale(): string {
  return isSupportedLang(currentLang) ? LOCALE_MAP[currentLang] : 'en-US';
}

function currentDictionary(): Dictionary {
  return isSupportedLang(currentLang) ? I18N[currentLang] : I18N.en;
}

function readRow(dict: Dictionary, key: string): unknown {
  return Object.prototype.hasOwnProperty.call(dict, key) ? (dict as Record<string, unknown>)[key] : undefined;
}

/** Replaces every literal `{name}` of the template; names without a value stay as written. */
export function fillTemplate(template: string, vars?: TemplateVars): string {
  if (!vars) return template;
  let out = template;
  for (const name of Object.keys(vars)) {
    const value = vars[name];
    out = out.split(`{${name}}`).join(typeof value === 'function' ? value() : String(value));
  }
  return out;
}

export function t(key: 'month_short' | 'month_long'): MonthNames;
export function t(key: 'tour'): readonly TourEntry[];
export function t(key: string, vars?: TemplateVars): string;
export function t(key: string, vars?: TemplateVars): string | MonthNames | readonly TourEntry[] {
  const value = readRow(currentDictionary(), key) ?? readRow(I18N.en, key) ?? key;
  if (typeof value !== 'string') return value as MonthNames | readonly TourEntry[];
  return fillTemplate(value, vars);
}

/** Language to start with: a stored choice the table knows, else the system language, else English. */
export function pickInitialLang(stored: string | null | undefined, systemTag: string | null | undefined): Lang {
  if (isSupportedLang(stored)) return stored;
  const tag = (systemTag ?? '').toLowerCase();
  return SYSTEM_LANG_PREFIXES.find((code) => tag.startsWith(code)) ?? 'en';
}

function monthName(row: 'month_short' | 'month_long', m: number): string {
  const names = readRow(currentDictionary(), row) as MonthNames | undefined;
  return (names ?? I18N.en[row])[m] ?? '';
}

export function monthShortLabel(m: number): string {
  return monthName('month_short', m);
}

export function monthLongLabel(m: number): string {
  return monthName('month_long', m);
}

export function formatMonthYearLabel(year: number, m: number): string {
  return t('month_year_label', { month: monthLongLabel(m), year });
}

export function formatMonthSelectTitle(year: number, m: number): string {
  return t('month_select_title', { month: monthLongLabel(m), year });
}

export function formatWeekRangeLabel(year: number, m: number, startDay: number, endDay: number): string {
  return t('week_range_title', { start: startDay, end: endDay, month: monthLongLabel(m), year });
}

/** Day label of a date in local time. */
export function formatDayLabel(date: Date): string {
  return t('day_label', { day: date.getDate(), month: monthLongLabel(date.getMonth()), year: date.getFullYear() });
}
