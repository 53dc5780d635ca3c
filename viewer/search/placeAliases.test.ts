import { describe, expect, it } from 'vitest';
import { readAliases } from './placeAliases';

const SOURCES = { cldr: 'CLDR', usage: 'usage' };
const UK = { name: 'United Kingdom', source: 'usage', names: { en: ['UK'], local: ['Britain'] } };
const MUMBAI = { name: 'Mumbai', country: 'India', source: 'usage', names: { en: ['Bombay'] } };

describe('readAliases', () => {
  it('reads country and place records with their names by language', () => {
    expect(readAliases({ sources: SOURCES, countries: [UK], places: [MUMBAI] })).toEqual([UK, MUMBAI]);
  });

  it.each([
    ['no sources', { countries: [UK], places: [] }],
    ['no places list', { sources: SOURCES, countries: [UK] }],
    ['a record without a name', { sources: SOURCES, countries: [{ ...UK, name: '' }], places: [] }],
    ['a source the file does not list', { sources: SOURCES, countries: [{ ...UK, source: 'wikipedia' }], places: [] }],
    ['a language that is not an interface language', { sources: SOURCES, countries: [{ ...UK, names: { de: ['Großbritannien'] } }], places: [] }],
    ['an empty names list', { sources: SOURCES, countries: [{ ...UK, names: { en: [] } }], places: [] }],
    ['a blank name', { sources: SOURCES, countries: [{ ...UK, names: { en: [' '] } }], places: [] }],
    ['a names list that is not a list', { sources: SOURCES, countries: [{ ...UK, names: { en: 'UK' } }], places: [] }],
    ['a place without its country', { sources: SOURCES, countries: [], places: [{ ...MUMBAI, country: undefined }] }],
  ])('rejects a file with %s', (_label, raw) => {
    expect(() => readAliases(raw)).toThrow(/^Place aliases: /);
  });
});
