// Shapes shared by the eight dictionaries. The English dictionary is the reference: every other one is
// typed from it, so a row the product requires cannot go missing without a compile error.
import type { en } from './en';

export type MonthNames = readonly [string, string, string, string, string, string, string, string, string, string, string, string];

export interface TourEntry {
  title: string;
  body: string;
}

export type FullDictionary = typeof en;
export type I18nKey = keyof FullDictionary;

/** Support-panel rows that only Turkish and English carry; the other languages show them in English. */
export type SupportKey = 'coffee_aria' | 'support_heading' | 'support_p1' | 'support_p2' | 'support_cta';

export type Dictionary = Omit<FullDictionary, SupportKey> & Partial<Pick<FullDictionary, SupportKey>>;
