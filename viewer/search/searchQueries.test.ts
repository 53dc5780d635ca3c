// What people type, in the eight interface languages and in local spellings, over the delivered gazetteer and
// our alias file, loaded the way the page loads them.
import { readFileSync } from 'node:fs';
import { basename, resolve } from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import { createPlaceLoader } from './loadPlaces';
import { ALIAS_LANGS, readAliases } from './placeAliases';
import aliasFile from './placeAliases.json';
import { countryOf, placeName, type GazetteerEntry, type PlaceIndex } from './placeIndex';
import { searchPlaces } from './searchPlaces';

const DATA_DIR = process.env.ORVALIS_DATA_DIR ?? resolve('../shared/data');

let index: PlaceIndex;
beforeAll(async () => {
  const loader = createPlaceLoader(async (url) => JSON.parse(readFileSync(resolve(DATA_DIR, 'places', basename(url)), 'utf8')));
  index = await loader.load();
});

/** A hit as "Name, Country" in English, a country by its name alone. */
function describeHit(hit: GazetteerEntry | undefined): string {
  if (!hit) return '(nothing)';
  const country = countryOf(hit, index);
  return country ? `${hit.names[0]}, ${country.names[0]}` : (hit.names[0] as string);
}

const USA = 'United States of America';
const UK = 'United Kingdom';
const CHINA = "People's Republic of China";
const NYC = 'New York City, United States of America';

describe('the first result of what people type', () => {
  it.each([
    // English: short forms and former names, accents and letters left out, hyphens as spaces, typing slips
    ['en', 'ist', 'Istanbul, Turkey'],
    ['en', 'United States', USA],
    ['en', 'USA', USA],
    ['en', 'U.S.A.', USA],
    ['en', 'US', USA],
    ['en', 'UK', UK],
    ['en', 'UAE', 'United Arab Emirates'],
    ['en', 'DRC', 'Democratic Republic of the Congo'],
    ['en', 'Czechia', 'Czech Republic'],
    ['en', 'Burma', 'Myanmar'],
    ['en', "Cote d'Ivoire", 'Ivory Coast'],
    ['en', 'Holland', 'Netherlands'],
    ['en', 'China', CHINA],
    ['en', 'Peking', "Beijing, People's Republic of China"],
    ['en', 'Bombay', 'Mumbai, India'],
    ['en', 'Saigon', 'Ho Chi Minh City, Vietnam'],
    ['en', 'sao', 'São Paulo, Brazil'],
    ['en', 'Lodz', 'Łódź, Poland'],
    ['en', 'Wroclaw', 'Wrocław, Poland'],
    ['en', 'Tromso', 'Tromsø, Norway'],
    ['en', 'port au prince', 'Port-au-Prince, Haiti'],
    ['en', 'Koln', 'Cologne, Germany'],
    ['en', 'new york', NYC],
    ['en', 'St. Petersburg', 'Saint Petersburg, Russia'],
    ['en', 'xian', "Xi'an, People's Republic of China"],
    ['en', 'Berln', 'Berlin, Germany'],
    ['en', 'Nwe York', NYC],
    ['en', 'Toyko', 'Tokyo, Japan'],
    ['en', 'Lodon', 'London, United Kingdom'],
    ['en', 'Hongkong', 'Hong Kong'],
    // the names used where the places are
    ['local', 'Köln', 'Cologne, Germany'],
    ['local', 'München', 'Munich, Germany'],
    ['local', 'Wien', 'Vienna, Austria'],
    ['local', 'Den Haag', 'The Hague, Netherlands'],
    ['local', 'Đà Nẵng', 'Da Nang, Vietnam'],
    ['local', 'Gəncə', 'Ganja, Azerbaijan'],
    // Turkish
    ['tr', 'İSTANBUL', 'Istanbul, Turkey'],
    ['tr', 'ABD', USA],
    ['tr', 'İngiltere', UK],
    ['tr', 'Almanya', 'Germany'],
    ['tr', 'Çin', CHINA],
    ['tr', 'kahramanmaras', 'Kahramanmaraş, Turkey'],
    ['tr', 'KIRIKKALE', 'Kırıkkale, Turkey'],
    ['tr', 'Moskova', 'Moscow, Russia'],
    ['tr', 'Güney Kore', 'South Korea'],
    // Spanish
    ['es', 'EE. UU.', USA],
    ['es', 'EEUU', USA],
    ['es', 'Nueva York', NYC],
    ['es', 'Londres', 'London, United Kingdom'],
    ['es', 'Pekín', "Beijing, People's Republic of China"],
    ['es', 'Holanda', 'Netherlands'],
    ['es', 'Ciudad de México', 'Mexico City, Mexico'],
    ['es', 'Reino Unido', UK],
    ['es', 'RDC', 'Democratic Republic of the Congo'],
    // Chinese, in either script
    ['zh', '中国', CHINA],
    ['zh', '東京', 'Tokyo, Japan'],
    ['zh', '臺北', 'Taipei, Taiwan'],
    ['zh', '美國', USA],
    ['zh', '紐約', NYC],
    ['zh', '德國', 'Germany'],
    ['zh', '韩国', 'South Korea'],
    ['zh', '台灣', 'Taiwan'],
    ['zh', '廣島', 'Hiroshima, Japan'],
    ['zh', '北京', "Beijing, People's Republic of China"],
    // Hindi, with and without nukta
    ['hi', 'भारत', 'India'],
    ['hi', 'चीन', CHINA],
    ['hi', 'अमेरिका', USA],
    ['hi', 'दिल्ली', 'Delhi, India'],
    ['hi', 'मुंबई', 'Mumbai, India'],
    ['hi', 'बंबई', 'Mumbai, India'],
    ['hi', 'जापान', 'Japan'],
    ['hi', 'इस्तांबुल', 'Istanbul, Turkey'],
    ['hi', 'फ्रांस', 'France'],
    ['hi', 'टोक्यो', 'Tokyo, Japan'],
    // Russian, with е for ё
    ['ru', 'Москва', 'Moscow, Russia'],
    ['ru', 'США', USA],
    ['ru', 'Китай', CHINA],
    ['ru', 'Санкт-Петербург', 'Saint Petersburg, Russia'],
    ['ru', 'Питер', 'Saint Petersburg, Russia'],
    ['ru', 'Кельн', 'Cologne, Germany'],
    ['ru', 'Нью Йорк', NYC],
    ['ru', 'Голландия', 'Netherlands'],
    ['ru', 'ОАЭ', 'United Arab Emirates'],
    // Portuguese
    ['pt', 'EUA', USA],
    ['pt', 'Pequim', "Beijing, People's Republic of China"],
    ['pt', 'Nova Iorque', NYC],
    ['pt', 'Alemanha', 'Germany'],
    ['pt', 'Sao Paulo', 'São Paulo, Brazil'],
    ['pt', 'Holanda', 'Netherlands'],
    ['pt', 'Birmânia', 'Myanmar'],
    // French
    ['fr', 'Pékin', "Beijing, People's Republic of China"],
    ['fr', 'Allemagne', 'Germany'],
    ['fr', 'Royaume-Uni', UK],
    ['fr', 'Pays-Bas', 'Netherlands'],
    ['fr', "Côte d'Ivoire", 'Ivory Coast'],
    ['fr', 'Hollande', 'Netherlands'],
    ['fr', 'Moscou', 'Moscow, Russia'],
    ['fr', 'É.-U.', USA],
  ])('%s: %s', (_lang, query, expected) => {
    expect(describeHit(searchPlaces(index, query)[0])).toBe(expected);
  });
});

describe('the label of a result in the interface language', () => {
  it.each([
    // The gazetteer has no Turkish or Hindi name for Cologne: its English one is shown, the country's own.
    ['Köln', 'tr', 'Cologne', 'Almanya'],
    ['Köln', 'hi', 'Cologne', 'जर्मनी'],
    ['Lodz', 'tr', 'Łódź', 'Polonya'],
    ['port au prince', 'fr', 'Port-au-Prince', 'Haïti'],
    ['istanbul', 'fr', 'Istanbul', 'Turquie'],
    // Found by another name, shown by its own.
    ['Bombay', 'zh', '孟买', '印度'],
    ['東京', 'ru', 'Токио', 'Япония'],
  ])('%s in %s reads %s, %s', (query, lang, label, countryLabel) => {
    const hit = searchPlaces(index, query)[0];
    expect(placeName(hit, lang, index.langs)).toBe(label);
    const country = countryOf(hit, index);
    expect(country && placeName(country, lang, index.langs)).toBe(countryLabel);
  });
});

describe('the alias file', () => {
  const records = readAliases(aliasFile);

  it('names only entries the gazetteer has', () => {
    const named = new Set(index.all.map(describeHit));
    const missing = records.map((r) => (r.country ? `${r.name}, ${r.country}` : r.name)).filter((r) => !named.has(r));
    expect(missing).toEqual([]);
  });

  it('has other names in every interface language', () => {
    const langs = new Set(records.flatMap((r) => Object.keys(r.names)));
    expect([...langs].sort()).toEqual([...ALIAS_LANGS].sort());
  });
});
