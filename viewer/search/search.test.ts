import { describe, expect, it } from 'vitest';
import { createPlaceLoader, PLACES_URL } from './loadPlaces';
import { buildPlaceIndex, countryOf, placeName, type GazetteerEntry, type PlaceIndex } from './placeIndex';
import { countryRadiusKm, placeRadiusKm } from './placeRadius';
import { searchNorm } from './searchNorm';
import { searchPlaces } from './searchPlaces';

const LANGS = ['en', 'tr', 'es', 'zh', 'hi', 'ru', 'pt', 'fr'];

// Rows in the file's shape; Turkey, Istanbul, San and São Paulo as the file has them, the rest made up so each
// scoring rule has a witness (Kos carries its Turkish name İstanköy to show matching across languages).
const FIXTURE = {
  langs: LANGS,
  countries: [
    [34.51, 39.35, [26.1, 35.8, 44.8, 42.1], ['Turkey', 'Türkiye', 'Turquía', '土耳其', 'तुर्की', 'Турция', 'Turquia', 'Turquie']],
    [12.44, 43.93, [12.4, 43.9, 12.5, 44], ['San Marino', 0, 0, '圣马力诺', 'सान मारिनो', 'Сан-Марино', 0, 'Saint-Marin']],
    [-4.0, 17.0, [-12.2, 10.2, 4.2, 25.0], ['Mali', 0, 0, '马里']],
  ],
  places: [
    [-46.627, -23.557, 18845000, 99, ['São Paulo', 0, 0, '圣保罗', 'साओ पाउलो', 'Сан-Паулу']],
    [28.974, 41.018, 10061000, 0, ['Istanbul', 'İstanbul', 'Estambul', '伊斯坦布尔', 'इस्तांबुल', 'Стамбул', 'Istambul']],
    [-70.667, -33.45, 5720000, -1, ['Santiago']],
    [129.0, 35.1, 3500000, -1, ['Busan']],
    [106.7, 10.8, 3467000, -1, ['Ho Chi Minh City']],
    [-4.9, 13.3, 41386, 2, ['San', 0, 0, '桑鎮', 0, 'Сан']],
    [27.289, 36.894, 19244, 0, ['Kos', 'İstanköy', 'Cos']],
    [-73.8, 48.6, 6000, -1, ['Mistassini']],
    [47.875, 56.635, 3000, -1, ['Yoshkar-Ola', 0, 0, 0, 0, 'Йошкар-Ола']],
    [10.0, 10.0, 0, -1, ['Sanaba']],
    [11.0, 11.0, -99, -1, ['Sanakoro']],
    [12.0, 12.0, 0, -1, ['Sanando']],
    'not a row',
    [1, 2, 'many', 0, ['Broken']],
  ],
};

const index = buildPlaceIndex(FIXTURE);
const names = (hits: GazetteerEntry[]) => hits.map((h) => h.names[0]);

describe('searchNorm', () => {
  it.each([
    ['İSTANBUL', 'istanbul'],
    ['Istanbul', 'istanbul'],
    ['istanbul', 'istanbul'],
    ['DIYARBAKIR', 'diyarbakir'],
    ['Kırıkkale', 'kirikkale'],
    ['São Paulo', 'sao paulo'],
    ['Köln', 'koln'],
    ['Йошкар-Ола', 'иошкар-ола'],
    ['Ёлка', 'елка'],
    ['\u0301\u0308', ''],
  ])('%s → %s', (text, norm) => {
    expect(searchNorm(text)).toBe(norm);
  });
});

describe('searchPlaces ranking', () => {
  it.each([
    // Exact (4) beats the country (3) that would win a tie; then prefixes by population; then "contains".
    ['san', ['San', 'San Marino', 'Santiago', 'Sanaba', 'Sanando', 'Sanakoro', 'Busan']],
    // A Turkish name's prefix counts in any interface language; "contains" only from three characters on.
    ['ist', ['Istanbul', 'Kos', 'Mistassini']],
    ['is', ['Istanbul', 'Kos']],
    // Two letters still match where a later word starts, after a space or a hyphen.
    ['mi', ['Mistassini', 'Ho Chi Minh City']],
    ['ol', ['Yoshkar-Ola']],
    ['an', []],
    ['  SAO paulo ', ['São Paulo']],
    ['Сан', ['San', 'San Marino', 'São Paulo']],
    ['ТУРЦ', ['Turkey']],
  ])('%s', (query, expected) => {
    expect(names(searchPlaces(index, query))).toEqual(expected);
  });

  it('gives the dotted capital Turkish spelling and the English lower-case one the same single hit', () => {
    expect(names(searchPlaces(index, 'İSTANBUL'))).toEqual(['Istanbul']);
    expect(names(searchPlaces(index, 'istanbul'))).toEqual(['Istanbul']);
  });

  it.each([
    ['empty', ''],
    ['blank', '   \t '],
    ['only combining marks', '\u0301\u0301'],
    ['symbols', '!!!'],
    ['markup', '<b>ist</b>'],
    ['500 characters', 'istanbul '.repeat(56).slice(0, 500)],
  ])('finds nothing for %s input', (_label, query) => {
    expect(searchPlaces(index, query)).toEqual([]);
  });

  it('returns the twelve best of many hits, largest population first', () => {
    const many = buildPlaceIndex({
      langs: LANGS,
      countries: [],
      places: Array.from({ length: 30 }, (_, i) => [0, 0, 1000 + ((i * 7) % 30), -1, ['Alpha ' + i]]).concat([[0, 0, 1, -1, ['Alp']]]),
    });
    const hits = searchPlaces(many, 'alp');
    expect(hits).toHaveLength(12);
    expect(hits[0].names[0]).toBe('Alp');
    const pops = hits.slice(1).map((h) => h.pop);
    expect(pops).toEqual([...pops].sort((a, b) => b - a));
    expect(pops[0]).toBe(1029);
  });
});

describe('gazetteer entries', () => {
  const byName = (n: string) => index.all.find((e) => e.names[0] === n) as GazetteerEntry;

  it.each([
    ['Istanbul', 'fr', 'Istanbul', 'Turquie'],
    ['Istanbul', 'tr', 'İstanbul', 'Türkiye'],
    ['San', 'zh', '桑鎮', '马里'],
    ['San', 'hi', 'San', 'Mali'],
    ['Kos', 'xx', 'Kos', 'Turkey'],
  ])('%s in %s is named %s in %s', (name, lang, shown, countryName) => {
    const entry = byName(name);
    expect(placeName(entry, lang, index.langs)).toBe(shown);
    const country = countryOf(entry, index);
    expect(country && placeName(country, lang, index.langs)).toBe(countryName);
  });

  it('reads countries first, skips unreadable place rows and drops country indexes that point nowhere', () => {
    expect(index.countries).toHaveLength(3);
    expect(index.all).toHaveLength(3 + 12);
    expect(countryOf(byName('São Paulo'), index)).toBeNull();
    expect(countryOf(byName('Turkey'), index)).toBeNull();
  });

  it.each([
    ['no places list', { langs: LANGS, countries: [] }],
    ['not an object', null],
    ['a country row without a box', { langs: LANGS, countries: [[1, 2, ['X']]], places: [] }],
  ])('rejects a file with %s', (_label, raw) => {
    expect(() => buildPlaceIndex(raw)).toThrow();
  });
});

describe('flight radius', () => {
  it.each([
    ['Turkey', [26.1, 35.8, 44.8, 42.1], 807.1],
    ['Japan', [130.9, 33.5, 142.0, 41.5], 488.7],
    ['Chile', [-75.7, -53.9, -67.0, -17.5], 2020.2],
    ['Russia', [27.4, 41.2, 180.0, 77.7], 3000],
    ['Vatican City', [12.4, 41.9, 12.4, 41.9], 80],
  ] as const)('%s', (_name, box, km) => {
    expect(countryRadiusKm(box)).toBeCloseTo(km, 1);
  });

  it.each([
    ['Istanbul', 60],
    ['San', 30],
    ['Turkey', 807.1],
  ])('%s', (name, km) => {
    expect(placeRadiusKm(index.all.find((e) => e.names[0] === name) as GazetteerEntry)).toBeCloseTo(km, 1);
  });
});

describe('loading the gazetteer', () => {
  function deferred() {
    let resolve!: (v: unknown) => void;
    let reject!: (e: Error) => void;
    const promise = new Promise<unknown>((ok, fail) => {
      resolve = ok;
      reject = fail;
    });
    return { promise, resolve, reject };
  }

  it('shares one load between callers, keeps the result, and retries after a failure', async () => {
    const calls: Array<ReturnType<typeof deferred>> = [];
    const loader = createPlaceLoader((url) => {
      expect(url).toBe(PLACES_URL);
      const d = deferred();
      calls.push(d);
      return d.promise;
    });
    const a = loader.load();
    const b = loader.load();
    expect(a).toBe(b);
    calls[0].reject(new Error('HTTP 404'));
    await expect(a).rejects.toThrow('HTTP 404');
    expect(loader.current()).toBeNull();

    const c = loader.load();
    expect(calls).toHaveLength(2);
    calls[1].resolve(FIXTURE);
    const loaded: PlaceIndex = await c;
    expect(loader.current()).toBe(loaded);
    expect(await loader.load()).toBe(loaded);
    expect(calls).toHaveLength(2);
  });

  it('treats a file it cannot read as a failed load', async () => {
    const loader = createPlaceLoader(() => Promise.resolve({ langs: LANGS }));
    await expect(loader.load()).rejects.toThrow();
    expect(loader.current()).toBeNull();
  });
});
