// The translation table: one dictionary per interface language.
import { en } from './en';
import { es } from './es';
import { fr } from './fr';
import { pt } from './pt';
import { ru } from './ru';
import { zh } from './zh';
import { tr } from './tr';
import type { Dictionary, FullDictionary } from './types';

export const SUPPORTED_LANGS = ['tr', 'en', 'es', 'zh', 'hi', 'ru', 'pt', 'fr'] as const;
export type Lang = (typeof SUPPORTED_LANGS)[number];

export const I18N: { readonly en: FullDictionary } & { readonly [L in Lang]?: Dictionary } = {
  tr,
  en,
  es,
  zh,
  ru,
  pt,
  fr,
};
