import { describe, expect, it } from 'vitest';
import { createPlaceLoader, PLACES_URL } from './loadPlaces';
import { readAliases } from './placeAliases';
import { buildPlaceIndex, countryOf, placeName, type GazetteerEntry, type PlaceEntry, type PlaceIndex } from './placeIndex';
import { countryRadiusKm, placeRadiusKm } from './placeRadius';
import { searchNorm } from './searchNorm';
import { searchPlaces } from './searchPlaces';

const LANGS = ['en', 'tr', 'es', 'zh', 'hi', 'ru', 'pt', 'fr'];

// Rows in the file's shape, sorted by population as the file is; Turkey, Istanbul, San and São Paulo as the file
// has them, the rest made up or trimmed so each rule of matching and ranking has a witness: Kos and Casey Station
// match "ist" only through their Turkish names (İstanköy, Casey İstasyonu), San's Chinese name is in the
// Traditional script, Santos has Santo Domingo one edit away, Berlin and Bern are both one edit from "berln".
const FIXTURE = {
  langs: LANGS,
  countries: [
    [34.51, 39.35, [26.1, 35.8, 44.8, 42.1], ['Turkey', 'Türkiye', 'Turquía', '土耳其', 'तुर्की', 'Турция', 'Turquia', 'Turquie']],
    [12.44, 43.93, [12.4, 43.9, 12.5, 44], ['San Marino', 0, 0, '圣马力诺', 'सान मारिनो', 'Сан-Марино', 0, 'Saint-Marin']],
    [-4.0, 17.0, [-12.2, 10.2, 4.2, 25.0], ['Mali', 0, 'Malí', '马里']],
    [-2.0, 53.0, [-6.2, 49.9, 1.8, 58.7], ['United Kingdom', 'Birleşik Krallık', 'Reino Unido', '英国', 0, 'Великобритания', 0, 'Royaume-Uni']],
    [31.0, 49.0, [22.1, 44.4, 40.2, 52.4], ['Ukraine', 'Ukrayna', 'Ucrania', '乌克兰', 0, 'Украина']],
    [-53.0, -10.0, [-74.0, -33.8, -34.8, 5.3], ['Brazil', 'Brezilya', 'Brasil', '巴西', 0, 'Бразилия', 'Brasil', 'Brésil']],
    [6.6, 0.3, [6.5, 0.0, 6.8, 0.4], ['São Tomé and Príncipe', 0, 'Santo Tomé y Príncipe']],
    [0.0, -80.0, [-180, -90, 180, -60.5], ['Antarctica', 'Antarktika', 'Antártida']],
  ],
  places: [
    [-46.627, -23.557, 18845000, 5, ['São Paulo', 0, 0, '圣保罗', 'साओ पाउलो', 'Сан-Паулу']],
    [28.974, 41.018, 10061000, 0, ['Istanbul', 'İstanbul', 'Estambul', '伊斯坦布尔', 'इस्तांबुल', 'Стамбул', 'Istambul']],
    [-0.119, 51.502, 8567000, 3, ['London', 'Londra', 'Londres', '伦敦', 0, 'Лондон', 'Londres', 'Londres']],
    [-70.667, -33.45, 5720000, 99, ['Santiago']],
    [108.9, 34.3, 4009000, -1, ["Xi'an", 0, 0, '西安']],
    [129.0, 35.1, 3500000, -1, ['Busan']],
    [106.7, 10.8, 3467000, -1, ['Ho Chi Minh City']],
    [13.4, 52.524, 3406000, -1, ['Berlin', 0, 'Berlín', '柏林']],
    [30.515, 50.435, 2709000, 4, ['Kyiv', 'Kiev', 'Kiev']],
    [-69.9, 18.5, 2154000, -1, ['Santo Domingo']],
    [-72.338, 18.543, 1998000, -1, ['Port-au-Prince', 0, 'Puerto Príncipe', '太子港']],
    [19.449, 51.777, 758000, -1, ['Łódź', 0, 0, '罗兹', 0, 'Лодзь']],
    [-46.3, -23.9, 418000, 5, ['Santos']],
    [7.45, 46.95, 121631, -1, ['Bern', 0, 'Berna']],
    [6.73, 0.34, 56166, 6, ['São Tomé']],
    [-4.9, 13.3, 41386, 2, ['San', 0, 0, '桑鎮', 0, 'Сан']],
    [27.289, 36.894, 19244, 0, ['Kos', 'İstanköy', 'Cos']],
    [-73.8, 48.6, 6000, -1, ['Mistassini']],
    [12.45, 43.94, 4000, 1, ['San Marino']],
    [30.0, 37.0, 3500, 0, ['Kos']],
    [47.875, 56.635, 3000, -1, ['Yoshkar-Ola', 0, 0, 0, 0, 'Йошкар-Ола']],
    [110.536, -66.286, 200, 7, ['Casey Station', 'Casey İstasyonu', 'Base Casey']],
    [10.0, 10.0, 0, -1, ['Sanaba']],
    [11.0, 11.0, -99, -1, ['Sanakoro']],
    [12.0, 12.0, 0, -1, ['Sanando']],
    'not a row',
    [1, 2, 'many', 0, ['Broken']],
  ],
};

// Records in the alias file's shape; Kos names the bigger of two places of that name in Turkey, and the last two
// records name entries this gazetteer lacks.
const ALIASES = readAliases({
  sources: { test: 'made up for these tests' },
  countries: [
    { name: 'United Kingdom', source: 'test', names: { en: ['UK', 'Britain'], tr: ['İngiltere'] } },
    { name: 'Atlantis', source: 'test', names: { en: ['Atlantis'] } },
  ],
  places: [
    { name: 'Kyiv', country: 'Ukraine', source: 'test', names: { local: ['Київ'] } },
    { name: 'Kos', country: 'Turkey', source: 'test', names: { local: ['Κως'] } },
    { name: 'Cologne', country: 'Germany', source: 'test', names: { local: ['Köln'] } },
  ],
});

const index = buildPlaceIndex(FIXTURE, ALIASES);
const names = (hits: GazetteerEntry[]) => hits.map((h) => h.names[0]);

describe('searchNorm', () => {
  it.each([
    // Turkish capitals and dotless i, accents, Cyrillic й and ё
    ['İSTANBUL', 'istanbul'],
    ['Istanbul', 'istanbul'],
    ['DIYARBAKIR', 'diyarbakir'],
    ['Kırıkkale', 'kirikkale'],
    ['São Paulo', 'sao paulo'],
    ['Köln', 'koln'],
    ['Ёлка', 'елка'],
    ['\u0301\u0308', ''],
    // letters whose mark does not decompose
    ['Łódź', 'lodz'],
    ['Tromsø', 'tromso'],
    ['Đà Nẵng', 'da nang'],
    ['Straße', 'strasse'],
    ['Ærøskøbing', 'aeroskobing'],
    ['Þórshöfn', 'thorshofn'],
    ['Gəncə', 'gence'],
    ['ＵＳＡ', 'usa'],
    // punctuation as single spaces, initials joined
    ['Port-au-Prince', 'port au prince'],
    ['Йошкар-Ола', 'иошкар ола'],
    ["  St. John's ", 'st john s'],
    ['Washington, D.C.', 'washington dc'],
    ['U.S.A.', 'usa'],
    ['EE. UU.', 'ee uu'],
    ['刚果（金）', '刚果 金'],
    ['Hawaiʻi', 'hawai i'],
    ['Paral·lel', 'parallel'],
    ['\u200eParis', 'paris'],
    // Chinese in one script, whichever was typed
    ['東京', '东京'],
    ['臺北', '台北'],
    ['広島', '广岛'],
    ['𠗣𰻞', '㓆𰻝'],
  ])('%s → %s', (text, norm) => {
    expect(searchNorm(text)).toBe(norm);
  });

  it.each([
    ['nukta', 'फ़्रांस', 'फ्रांस'],
    ['chandrabindu and anusvara', 'हाँग काँग', 'हांग कांग'],
    ['zero-width joiner', 'क्\u200dष', 'क्ष'],
    ['Traditional and Simplified', '紐約', '纽约'],
  ])('folds %s spellings together', (_label, a, b) => {
    expect(searchNorm(a)).toBe(searchNorm(b));
  });
});

describe('searchPlaces ranking', () => {
  it.each([
    // The exact name first even against places a hundred times bigger; then prefixes, a country weighing what its
    // places weigh (São Tomé's 56,166 against San Marino's 4,000) and ahead of its capital of the same name; a big
    // city holding the query inside (Busan) before places of no population that only start with it.
    ['san', ['San', 'Santiago', 'Santo Domingo', 'Santos', 'São Tomé and Príncipe', 'San Marino', 'San Marino', 'Busan', 'Sanaba', 'Sanakoro', 'Sanando']],
    // Turkish names count in any interface language; a station's "İstasyonu" comes after, a match inside last.
    ['ist', ['Istanbul', 'Kos', 'Casey Station', 'Mistassini']],
    ['sao', ['São Paulo', 'São Tomé and Príncipe', 'São Tomé']],
    // Two letters match where a word starts (after a space or a hyphen), never inside a word.
    ['is', ['Istanbul', 'Kos', 'Casey Station']],
    ['mi', ['Mistassini', 'Ho Chi Minh City']],
    ['ol', ['Yoshkar-Ola']],
    ['  SAO paulo ', ['São Paulo']],
    ['Сан', ['San', 'São Paulo', 'San Marino']],
    ['ТУРЦ', ['Turkey']],
    ['port au prince', ['Port-au-Prince']],
    ['lodz', ['Łódź']],
    ['桑镇', ['San']],
    ['xian', ["Xi'an"]],
    ["xi'an", ["Xi'an"]],
    // Aliases: an exact alias beats a prefix of another name.
    ['uk', ['United Kingdom', 'Ukraine']],
    ['britain', ['United Kingdom']],
    ['київ', ['Kyiv']],
  ])('%s', (query, expected) => {
    expect(names(searchPlaces(index, query))).toEqual(expected);
  });

  it.each([
    // Five letters or more that no name or word starts with: one letter left out, too many, wrong or swapped.
    ['berln', ['Berlin', 'Bern']],
    ['londn', ['London']],
    ['londoon', ['London']],
    ['lomdon', ['London']],
    ['lodnon', ['London']],
    ['ho chi mihn', ['Ho Chi Minh City']],
    ['sntos', ['Santos']],
    // A query that a name starts with gets no typo matches, though Santo Domingo is one edit from "santos".
    ['santos', ['Santos']],
    // Four letters are too few for a slip.
    ['lndn', []],
    ['brln', []],
  ])('with a typing slip: %s', (query, expected) => {
    expect(names(searchPlaces(index, query))).toEqual(expected);
  });

  it('gives a place alias to the most populous place of that name in its country', () => {
    expect((searchPlaces(index, 'κως') as PlaceEntry[]).map((h) => h.pop)).toEqual([19244]);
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
    ['an alias whose entry the gazetteer lacks', 'atlantis'],
    ['a place alias whose country the gazetteer lacks', 'köln'],
  ])('finds nothing for %s input', (_label, query) => {
    expect(searchPlaces(index, query)).toEqual([]);
  });

  it('returns the twelve best of many hits, largest population first', () => {
    const many = buildPlaceIndex({
      langs: LANGS,
      countries: [],
      places: Array.from({ length: 30 }, (_, i) => [0, 0, 1000 + ((i * 7) % 30), -1, ['Alpha ' + i]]).concat([[0, 0, 10, -1, ['Alp']]]),
    });
    const hits = searchPlaces(many, 'alp') as PlaceEntry[];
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
    expect(index.countries).toHaveLength(8);
    expect(index.all).toHaveLength(8 + 25);
    expect(countryOf(byName('Santiago'), index)).toBeNull();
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
