import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { describe, expect, it } from 'vitest';
import { dormantVolcanoes, eruptionListRows, parseVolcanoCatalogue } from './volcanoCatalogue';

const DATA_DIR = process.env.ORVALIS_DATA_DIR ?? resolve('../shared/data');
const ETNA = 211060;

describe('the delivered volcano catalogue', () => {
  const catalogue = parseVolcanoCatalogue(readFileSync(resolve(DATA_DIR, 'volcanoes/noaa_volcanoes.json'), 'utf8'));

  it('holds 246 volcanoes and 785 eruptions, Vesuvius as row 3', () => {
    expect(catalogue.volcanoes).toHaveLength(246);
    expect(catalogue.volcanoes.every((v) => v !== null)).toBe(true);
    expect(catalogue.eruptions).toHaveLength(785);
    expect(catalogue.volcanoes[3]).toEqual({
      number: 211020,
      name: 'Vesuvius',
      country: 'Italy',
      type: 'Complex volcano',
      lastEruption: 1944,
      lat: 40.821,
      lon: 14.426,
    });
  });

  it('leaves an erupting volcano out of the dormant set, and nothing else', () => {
    expect(dormantVolcanoes(catalogue, new Set())).toHaveLength(246);
    const dormant = dormantVolcanoes(catalogue, new Set([ETNA, 999999]));
    expect(dormant).toHaveLength(245);
    expect(dormant.some((v) => v.number === ETNA)).toBe(false);
  });

  it('lists eruptions newest first and carries the 141 BCE eruption of Etna', () => {
    const rows = eruptionListRows(catalogue);
    expect(rows).toHaveLength(785);
    const years = rows.map((r) => r.eruption.year);
    expect(years).toEqual([...years].sort((a, b) => b - a));
    const bce141 = rows.find((r) => r.eruption.year === -141);
    expect(bce141?.volcano.number).toBe(ETNA);
    expect(bce141?.eruption).toMatchObject({ vei: null, deaths: 40 });
  });
});

describe('volcano catalogue parsing', () => {
  const small = JSON.stringify({
    t: ['Caldera', 'Stratovolcano'],
    v: [
      [100, 'Alpha', 'Here', 1, 1900, 10.5, 20.25],
      [200, 'Broken', 'There', 0, 1800, 'north', 20],
      [300, '', null, 7, null, -5, -170],
    ],
    e: [
      [1800, 1, 2, null],
      [1900, 0, 3, 5],
      [1900, 2, null, null],
      [1950, 9, 1, 1],
      [-200, 0, null, 12],
      ['soon', 0, 1, 1],
    ],
  });

  it('keeps row positions, so eruptions still point at their volcano', () => {
    const catalogue = parseVolcanoCatalogue(small);
    expect(catalogue.volcanoes[1]).toBeNull();
    expect(catalogue.volcanoes[2]).toMatchObject({ number: 300, name: null, country: null, type: null });
    expect(catalogue.eruptions).toHaveLength(5);
  });

  it('lists eruptions newest first, same year in catalogue order, skipping rows without a volcano', () => {
    const rows = eruptionListRows(parseVolcanoCatalogue(small));
    expect(rows.map((r) => [r.eruption.year, r.volcano.number])).toEqual([
      [1900, 100],
      [1900, 300],
      [-200, 100],
    ]);
  });

  it.each([
    ['text that is not JSON', '{"t": ['],
    ['a document without volcano rows', '{"t": [], "e": []}'],
    ['a document that is not an object', '42'],
  ])('rejects %s', (_name, text) => {
    expect(() => parseVolcanoCatalogue(text)).toThrow();
  });
});
