import { afterEach, describe, expect, it } from 'vitest';
import { I18N, SUPPORTED_LANGS } from './locales';
import {
  currentLocale,
  fillTemplate,
  formatDayLabel,
  formatMonthSelectTitle,
  formatMonthYearLabel,
  formatWeekRangeLabel,
  getCurrentLang,
  monthLongLabel,
  monthShortLabel,
  pickInitialLang,
  setCurrentLang,
  t,
} from './translate';

afterEach(() => {
  setCurrentLang('en');
});

describe('t', () => {
  it('fills placeholders literally, every occurrence, and leaves unknown ones as written', () => {
    expect(t('status_records', { n: 12 })).toBe('USGS · 12 records');
    expect(t('status_records')).toBe('USGS · {n} records');
    expect(fillTemplate('{a}+{a}={b} {c}', { a: 2, b: 4 })).toBe('2+2=4 {c}');
    expect(fillTemplate('{x}', { x: '$& $1 {x}' })).toBe('$& $1 {x}');
    expect(t('aftershock_done', { days: 30, n: 1234567, min: 2.5, r: 300 })).toBe(
      'Aftershocks · 30 days · 1234567 quakes (M2.5+, 300 km)',
    );
  });

  it('builds a function value in the language current at each filling', () => {
    const vars = { label: () => t('last_n_days', { days: 3 }), n: 5 };
    expect(t('status_period_records', vars)).toBe('Last 3 days · 5 records');
    setCurrentLang('fr');
    expect(t('status_period_records', vars)).toBe(
      fillTemplate(I18N.fr.status_period_records, { label: fillTemplate(I18N.fr.last_n_days, { days: 3 }), n: 5 }),
    );
    expect(t('status_period_records', vars)).not.toContain('Last');
  });

  it('falls back from a missing key to English, then to the key itself', () => {
    expect(t('no_such_key')).toBe('no_such_key');
    expect(t('constructor')).toBe('constructor');
    setCurrentLang('es');
    expect(t('support_cta')).toBe('Buy me a coffee');
    expect(t('no_such_key', { n: 1 })).toBe('no_such_key');
  });

  it('returns the structured rows unchanged', () => {
    expect(t('month_short')).toEqual(['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec']);
    expect(t('tour')).toHaveLength(10);
    expect(t('tour')[0]!.title).toBe('Welcome to the Orvalis');
  });

  it('treats an unknown language as English', () => {
    expect(setCurrentLang('de')).toBe('en');
    expect(getCurrentLang()).toBe('en');
    expect(currentLocale()).toBe('en-US');
    expect(t('unit_days')).toBe('days');
  });
});

describe('pickInitialLang', () => {
  it.each([
    [null, 'pt-BR', 'pt'],
    [null, 'zh-TW', 'zh'],
    [null, 'de-DE', 'en'],
    [null, 'RU-ru', 'ru'],
    [null, 'fr', 'fr'],
    [null, '', 'en'],
    [null, undefined, 'en'],
    ['de', 'tr-TR', 'tr'],
    ['toString', 'es-MX', 'es'],
    ['hi', 'en-US', 'hi'],
    ['zh', 'fr-FR', 'zh'],
  ] as const)('stored %s, system %s gives %s', (stored, system, expected) => {
    expect(pickInitialLang(stored, system)).toBe(expected);
  });
});

describe('date labels', () => {
  it('builds English month, week and day labels', () => {
    expect(monthShortLabel(0)).toBe('Jan');
    expect(monthLongLabel(11)).toBe('December');
    expect(formatMonthYearLabel(2024, 1)).toBe('February 2024');
    expect(formatMonthSelectTitle(2024, 1)).toBe('February 2024 — select whole month');
    expect(formatWeekRangeLabel(2024, 2, 3, 9)).toBe('3-9 March 2024');
    expect(formatDayLabel(new Date(2023, 1, 6, 23, 59))).toBe('6 February 2023');
  });

  it.each([
    ['ru', 'янв', 'января 2024', '3-9 марта 2024', '6 февраля 2023', '141 до н.э.', 'ru-RU'],
    ['zh', '1月', '2024年1月', '2024年3月3-9日', '2023年2月6日', '公元前 141 年', 'zh-CN'],
    ['es', 'ene', 'enero de 2024', '3-9 de marzo de 2024', '6 de febrero de 2023', '141 a.C.', 'es-ES'],
    ['pt', 'jan', 'janeiro de 2024', '3-9 de março de 2024', '6 de fevereiro de 2023', '141 a.C.', 'pt-PT'],
    ['tr', 'Oca', 'Ocak 2024', '3-9 Mart 2024', '6 Şubat 2023', 'MÖ 141', 'tr-TR'],
    ['fr', 'janv.', 'janvier 2024', '3-9 mars 2024', '6 février 2023', '141 av. J.-C.', 'fr-FR'],
    ['hi', 'जन॰', 'जनवरी 2024', '3-9 मार्च 2024', '6 फ़रवरी 2023', '141 ईसा पूर्व', 'hi-IN'],
  ])('%s orders the date templates its own way', (lang, short, monthYear, week, day, bce, locale) => {
    setCurrentLang(lang);
    expect(monthShortLabel(0)).toBe(short);
    expect(formatMonthYearLabel(2024, 0)).toBe(monthYear);
    expect(formatMonthSelectTitle(2024, 0).startsWith(`${monthYear} — `)).toBe(true);
    expect(formatWeekRangeLabel(2024, 2, 3, 9)).toBe(week);
    expect(formatDayLabel(new Date(2023, 1, 6))).toBe(day);
    expect(t('year_bce_short', { year: 141 })).toBe(bce);
    expect(currentLocale()).toBe(locale);
  });

  it('uses the Chinese whole-month title and the Russian unit of days', () => {
    setCurrentLang('zh');
    expect(formatMonthSelectTitle(2024, 4)).toBe('2024年5月 — 选择整月');
    setCurrentLang('ru');
    expect(`7 ${t('unit_days')}`).toBe('7 дн.');
  });
});

describe('dictionaries', () => {
  const en = I18N.en as Record<string, unknown>;
  const placeholders = (text: string): string[] => (text.match(/\{[a-z]+\}/g) ?? []).sort();

  it.each(SUPPORTED_LANGS)('%s has only English keys, the same placeholders and well-formed rows', (lang) => {
    const dict = I18N[lang] as Record<string, unknown>;
    for (const [key, value] of Object.entries(dict)) {
      expect(en, `${lang}.${key}`).toHaveProperty(key);
      if (typeof value === 'string') {
        expect(value.trim(), `${lang}.${key}`).not.toBe('');
        expect(placeholders(value), `${lang}.${key}`).toEqual(placeholders(en[key] as string));
        expect((value.match(/<b>/g) ?? []).length, `${lang}.${key}`).toBe((value.match(/<\/b>/g) ?? []).length);
      }
    }
    const supportKeys = ['coffee_aria', 'support_heading', 'support_p1', 'support_p2', 'support_cta'];
    const expectedKeys = Object.keys(en).filter((key) => lang === 'tr' || lang === 'en' || !supportKeys.includes(key));
    expect(Object.keys(dict).sort()).toEqual(expectedKeys.sort());
    expect(expectedKeys).toHaveLength(lang === 'tr' || lang === 'en' ? 246 : 241);
    expect(dict.month_long).toHaveLength(12);
    expect(dict.tour).toHaveLength(10);
  });
});
