// Place texts that break naive writers, through every format, saved as UTF-8 and read back by a reader of
// that format that shares no code with the writers. Each must come back as it went in, except where a file
// cannot hold a character: FDSN text has no quoting (pipes and line breaks are replaced), XML forbids control
// characters and lone surrogates (written as U+FFFD), and UTF-8 has no lone surrogates (saved as U+FFFD)
// unless the format escapes them, as JSON does.
import { beforeAll, describe, expect, it } from 'vitest';
import { featuresOf } from '../runtime/publicServices';
import { toQuakeFeatures, type QuakeFeature } from '../quakes/quakeFeature';
import { EXPORT_WRITERS, type TextExportFormat } from './exportFormats';
import { toExportRecord } from './exportRecord';
import { childText, loadQuakeMlReader, readCsv, readFdsnText, readHtml, readXml, xmllint } from './exportTestKit';

interface HostilePlace {
  name: string;
  place: string;
  /** What FDSN text holds instead, where it cannot hold the place. */
  fdsn?: string;
  /** What XML holds instead, where it cannot hold the place. */
  xml?: string;
  /** What a UTF-8 file holds instead, where the format writes the characters themselves. */
  utf8?: string;
}

const HOSTILE: HostilePlace[] = [
  { name: 'commas', place: '5 km NNW of Ridgecrest, CA, USA' },
  { name: 'double quotes', place: 'near "The Geysers", "CA"' },
  { name: 'markup and entities', place: '<b>x</b> & <script>alert(1)</script> ]]> &amp; &lt;' },
  { name: 'apostrophe', place: "Hawke's Bay, N.Z." },
  { name: 'line feed', place: 'first line\nsecond line', fdsn: 'first line second line' },
  { name: 'CRLF', place: 'one\r\ntwo', fdsn: 'one two' },
  { name: 'lone CR', place: 'carriage\rreturn', fdsn: 'carriage return' },
  { name: 'pipes', place: 'A|B||C|', fdsn: 'A¦B¦¦C¦' },
  { name: 'Arabic', place: '٣٠ كم شمال غرب طهران، إيران' },
  { name: 'Hebrew with a direction mark', place: '\u200F30 ק״מ צפונית לאילת, ישראל' },
  { name: 'mixed directions', place: 'Tehran (تهران), Iran — 10 km' },
  { name: 'CJK', place: '日本、本州東方沖 / 台灣花蓮縣 / 서울특별시' },
  { name: 'emoji, astral and joined', place: '🌋 Kīlauea 🌊 👨‍👩‍👧 𝕏' },
  { name: 'surrounding spaces and a tab', place: '  spaced\tout  ' },
  { name: 'control characters', place: 'a\u0007b\u0000c\u001Fd', xml: 'a\uFFFDb\uFFFDc\uFFFDd' },
  { name: 'lone surrogate', place: 'x\uD800y', xml: 'x\uFFFDy', utf8: 'x\uFFFDy' },
];

const BASE_TIME = Date.UTC(2021, 2, 4, 5, 6, 7, 890);

const features: QuakeFeature[] = HOSTILE.map(({ place }, i) => ({
  type: 'Feature',
  id: 'hostile' + i,
  properties: { mag: 4 + i / 10, place, time: BASE_TIME + i * 1000, updated: BASE_TIME + 60_000, url: 'https://example.org/e?a=1&b=' + i },
  geometry: { type: 'Point', coordinates: [100 + i, -10 - i, 5 + i] },
}));

const records = features.map(toExportRecord);
const places = (pick: (h: HostilePlace) => string | undefined) => HOSTILE.map((h) => pick(h) ?? h.place);

// The host writes the text as UTF-8; a reader gets what the file holds.
const saved = (text: string): string => new TextDecoder().decode(new TextEncoder().encode(text));

let readQuakeMl: Awaited<ReturnType<typeof loadQuakeMlReader>>;
beforeAll(async () => {
  readQuakeMl = await loadQuakeMlReader();
});

// Each reader returns the places in file order, after checking that the rest of each event is where it belongs.
const READERS: Record<TextExportFormat, { read: (text: string) => string[]; expected: string[] }> = {
  csv: {
    read: (text) => {
      const rows = readCsv(text);
      expect(rows.map((r) => [r.id, r.time])).toEqual(features.map((f) => [f.id, new Date(f.properties.time!).toISOString()]));
      return rows.map((r) => r.place);
    },
    expected: places((h) => h.utf8),
  },
  fdsn: {
    read: (text) =>
      readFdsnText(text).map((fields, i) => {
        expect(fields).toHaveLength(13);
        expect(fields[0]).toBe(features[i].id);
        return fields[12];
      }),
    expected: places((h) => h.fdsn ?? h.utf8),
  },
  geojson: {
    read: (text) => toQuakeFeatures(featuresOf(JSON.parse(text))).map((f) => f.properties.place ?? ''),
    expected: places(() => undefined),
  },
  quakeml: {
    read: (text) => {
      for (const form of ['xsd', 'rng'] as const) expect(xmllint(text, form)).toMatchObject({ ok: true });
      const events = readQuakeMl(text).eventList;
      expect(events.map((q) => q.time.toMillis())).toEqual(features.map((f) => f.properties.time));
      return events.map((q) => q.description);
    },
    expected: places((h) => h.xml),
  },
  kml: {
    read: (text) => {
      const placemarks = Array.from(readXml(text).getElementsByTagName('Placemark'));
      const descriptions = placemarks.map((p) => readHtml(childText(p, 'description') ?? ''));
      // The description is HTML: a place must never become an element of it, nor break its link.
      for (const d of descriptions) expect(d.elements).toEqual(['p', 'p', 'p', 'a']);
      expect(descriptions.map((d) => d.hrefs[0])).toEqual(records.map((r) => r.url));
      return descriptions.map((d) => d.paragraphs[0]);
    },
    expected: places((h) => h.xml),
  },
};

describe('hostile places through every writer', () => {
  it.each(Object.keys(READERS) as TextExportFormat[])('%s reads back every place', (format) => {
    const { read, expected } = READERS[format];
    expect(read(saved(EXPORT_WRITERS[format](records)))).toEqual(expected);
  });
});
