// What the export tests share: the recorded USGS answers, a supplement of EMSC and historical events, and
// readers of every written format that none of the writers' code is part of (an RFC 4180 parser, an XML
// parser, an HTML parser, seisplotjs's QuakeML reader and xmllint with the published schemas).
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { DOMParser, type Document as XmlDocument, type Element as XmlElement } from '@xmldom/xmldom';
import { parse as parseCsvText } from 'csv-parse/sync';
import { parseFragment, type DefaultTreeAdapterTypes as Html } from 'parse5';
import { emscFeatureToUsgsShape } from '../quakes/emsc';
import { parseHistoricalQuakes } from '../quakes/historicalCatalogue';
import { isQuakeFeature, type QuakeFeature } from '../quakes/quakeFeature';

const FIXTURES_DIR = resolve(process.env.ORVALIS_FIXTURES_DIR ?? '../shared/fixtures');
const SCHEMAS_DIR = resolve(process.env.ORVALIS_SCHEMAS_DIR ?? '../shared/schemas/quakeml-1.2');

export const FIXTURE_WEEK = 'usgs-fdsn-query_2020-06-03_2020-06-10_m2.5.geojson';

/** A recorded answer's features with every member the service sent. */
export function fixtureFeatures(name: string): QuakeFeature[] {
  const body = JSON.parse(readFileSync(join(FIXTURES_DIR, name), 'utf8')) as { features: unknown[] };
  return body.features.filter(isQuakeFeature);
}

/** EMSC events in the shape the supplement loader gives them, one of them without a depth. */
export function emscFeatures(): QuakeFeature[] {
  const events = [
    { time: '2020-06-04T10:20:30.4Z', mag: 2.3, lat: 38.1, lon: 22.6, depth: 9, flynn_region: 'SOUTHERN GREECE', lastupdate: '2020-06-04T10:40:00.0Z', source_id: '862913', magtype: 'ml' },
    { time: '2020-06-05T01:02:03Z', mag: 3.1, lat: 45.9, lon: 10.8, depth: null, flynn_region: 'NORTHERN ITALY', source_id: '863001' },
  ];
  return events.map((properties) => emscFeatureToUsgsShape({ type: 'Feature', properties }) as QuakeFeature);
}

/** Rows of the historical catalogue: no identifier, one without a depth, one without a magnitude. */
export function historicalFeatures(): QuakeFeature[] {
  return parseHistoricalQuakes(
    JSON.stringify({
      v: [
        [-1247227200000, -38.24, -73.05, 25, 9.5, 'Valdivia, Chile'],
        [-2057097600000, 40.3, 142.0, null, 7.2, 'Sanriku'],
        [-1893456000000, 35.0, 139.0, 15, null, 'Kanto'],
      ],
    }),
  );
}

/**
 * The CSV's rows as objects keyed by the header. Any line end ends a record outside quotes, as spreadsheets
 * and Python's reader take it, so a line break left unquoted shows.
 */
export function readCsv(text: string): Record<string, string>[] {
  return parseCsvText(text, { columns: true, record_delimiter: ['\r\n', '\n', '\r'] }) as Record<string, string>[];
}

/** The FDSN text's data lines, split at the separator; comment and header lines left out. */
export function readFdsnText(text: string): string[][] {
  const lines = text.split('\n');
  if (lines.pop() !== '') throw new Error('the text does not end with a line break');
  return lines.filter((line) => !line.startsWith('#')).map((line) => line.split('|'));
}

export function readXml(text: string): XmlDocument {
  return new DOMParser({
    // A warning (such as for a U+FFFD in the text) is no fault of the document; errors are.
    onError: (level, message) => {
      if (level !== 'warning') throw new Error(`XML ${level}: ${message}`);
    },
  }).parseFromString(text, 'text/xml');
}

export function childText(parent: XmlElement, name: string): string | null {
  for (const child of Array.from(parent.childNodes)) {
    if (child.nodeType === child.ELEMENT_NODE && (child as XmlElement).localName === name) return child.textContent;
  }
  return null;
}

/** An HTML fragment as a browser reads it: the text of each paragraph, each link's address, every element's name. */
export function readHtml(html: string): { paragraphs: string[]; hrefs: string[]; elements: string[] } {
  const out = { paragraphs: [] as string[], hrefs: [] as string[], elements: [] as string[] };
  const text = (node: Html.ChildNode): string =>
    node.nodeName === '#text' ? (node as Html.TextNode).value : 'childNodes' in node ? node.childNodes.map(text).join('') : '';
  const visit = (node: Html.ChildNode): void => {
    if (!('tagName' in node)) return;
    out.elements.push(node.tagName);
    if (node.tagName === 'p') out.paragraphs.push(text(node));
    const href = node.attrs.find((a) => a.name === 'href');
    if (href !== undefined) out.hrefs.push(href.value);
    node.childNodes.forEach(visit);
  };
  parseFragment(html).childNodes.forEach(visit);
  return out;
}

/** xmllint's verdict on the text against the root schema (which brings in BED) in one form. */
export function xmllint(text: string, form: 'xsd' | 'rng'): { ok: boolean; messages: string } {
  const dir = mkdtempSync(join(tmpdir(), 'orvalis-qml-'));
  try {
    const file = join(dir, 'catalogue.qml');
    writeFileSync(file, text);
    const schema = join(SCHEMAS_DIR, form === 'xsd' ? 'QuakeML-1.2.xsd' : 'QuakeML-1.2.rng');
    const run = spawnSync('xmllint', ['--noout', form === 'xsd' ? '--schema' : '--relaxng', schema, file], { encoding: 'utf8' });
    if (run.error) throw run.error;
    return { ok: run.status === 0, messages: run.stderr };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

type QuakeMlModule = typeof import('seisplotjs')['quakeml'];

/** seisplotjs's QuakeML reader. Its Node build defines browser custom elements as it loads, so stand-ins go first. */
export async function loadQuakeMlReader(): Promise<(text: string) => ReturnType<QuakeMlModule['parseQuakeML']>> {
  const g = globalThis as unknown as Record<string, unknown>;
  g.HTMLElement ??= class {};
  g.HTMLDivElement ??= class {};
  g.customElements ??= { define() {}, get() {} };
  const { quakeml } = await import('seisplotjs');
  // The reader wants a DOM Document; xmldom's implements the members it uses under its own type.
  return (text) => quakeml.parseQuakeML(readXml(text) as unknown as Document);
}
