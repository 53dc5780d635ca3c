// The translation table: one dictionary per interface language.
import { en } from './en';
import { es } from './es';
import { fr } from './fr';
import { hi } from './hi';
import { pt } from './pt';
import { ru } from './ru';
import { tr } from './tr';
import { zh } from './zh';
import type { Dictionary, FullDictionary } from './types';

export const SUPPORTED_LANGS = ['tr', 'en', 'es', 'zh', 'hi', 'ru', 'pt', 'fr'] as const;
export type Lang = (typeof SUPPORTED_LANGS)[number];

// Turkish and English carry every row; the others lack only the support panel, shown in English.
export const I18N: Readonly<Record<Lang, Dictionary>> & { readonly tr: FullDictionary; readonly en: FullDictionary } = {
  tr,
  en,
  es,
  zh,
  hi,
  ru,
  pt,
  fr,
};
