// QuakeML 1.2, Basic Event Description: one event per quake with its region name, type, preferred origin
// (time, position, depth in metres) and preferred magnitude: what catalogue readers look for in an event.
// Valid against both published schema forms (the W3C XML Schema and the stricter RELAX NG one).
import type { ExportRecord } from './exportRecord';
import { isoUtc } from './fieldText';
import { joinEach } from './textChunks';
import { xmlText } from './xmlText';

// The values that QuakeML's event type admits; any other type a catalogue names is an "other event".
const EVENT_TYPES = new Set([
  'not existing', 'not reported', 'earthquake', 'anthropogenic event', 'collapse', 'cavity collapse',
  'mine collapse', 'building collapse', 'explosion', 'accidental explosion', 'chemical explosion',
  'controlled explosion', 'experimental explosion', 'industrial explosion', 'mining explosion', 'quarry blast',
  'road cut', 'blasting levee', 'nuclear explosion', 'induced or triggered event', 'rock burst',
  'reservoir loading', 'fluid injection', 'fluid extraction', 'crash', 'plane crash', 'train crash',
  'boat crash', 'other event', 'atmospheric event', 'sonic boom', 'sonic blast', 'acoustic noise', 'thunder',
  'avalanche', 'snow avalanche', 'debris avalanche', 'hydroacoustic event', 'ice quake', 'slide', 'landslide',
  'rockslide', 'meteorite', 'volcanic eruption',
]);

/** The QuakeML event type of a catalogue's type; an event whose catalogue named none is "not reported". */
function quakeMlEventType(type: string): string {
  if (type === '') return 'not reported';
  const lower = type.toLowerCase();
  return EVENT_TYPES.has(lower) ? lower : 'other event';
}

// Public IDs are written for this document under the "local" authority, as readers expect of identifiers no
// agency registered. The schema admits only a few characters in them: any other is written as "~" and its
// UTF-8 bytes in hex ("emsc:123" becomes "emsc~3A123"), "~" itself included, so distinct IDs stay distinct.
const ID_SAFE = /^[A-Za-z0-9._-]+$/;

function idPart(id: string): string {
  if (ID_SAFE.test(id)) return id;
  // encodeURIComponent throws on a lone surrogate; it is written as U+FFFD, as any UTF-8 encoder would.
  const escaped = encodeURIComponent(id.replace(/[\uD800-\uDFFF]/gu, '\uFFFD'));
  return escaped.replace(/[%!'()*~]/g, (c) => (c === '%' ? '~' : '~' + c.charCodeAt(0).toString(16).toUpperCase()));
}

/** An event's public ID; an event without an ID of its own is named by its place in the document. */
function quakeMlEventKey(r: ExportRecord, index: number): string {
  return r.id === '' ? 'unnamed/' + index : idPart(r.id);
}

function quantity(name: string, value: string): string {
  return '<' + name + '><value>' + value + '</value></' + name + '>';
}

function agency(name: string): string {
  return name === '' ? '' : '<creationInfo><agencyID>' + xmlText(name.slice(0, 64)) + '</agencyID></creationInfo>';
}

// The event names the catalogue's agency; an origin or a magnitude names its own only where it differs.
function ownAgency(name: string, r: ExportRecord): string {
  return name === r.catalog ? '' : agency(name);
}

// QuakeML requires an origin time; an event with no known time keeps its region name and magnitude only.
function origin(r: ExportRecord, originId: string): string {
  const time = isoUtc(r.time);
  if (time === '') return '';
  return (
    '<origin publicID="' + originId + '">' +
    quantity('time', time) +
    quantity('latitude', String(r.latitude)) +
    quantity('longitude', String(r.longitude)) +
    // Metres rounded to the millimetre, so 1.1 km is written 1100 and not 1100.0000000000002.
    (r.depthKm === null ? '' : quantity('depth', String(Math.round(r.depthKm * 1e6) / 1e3))) +
    ownAgency(r.author, r) +
    '</origin><preferredOriginID>' + originId + '</preferredOriginID>'
  );
}

// The magnitude leaves out its optional origin reference: an event has one origin, and the reference would
// make a year's file some 7% larger.
function magnitude(r: ExportRecord, magId: string): string {
  if (r.mag === null) return '';
  return (
    '<magnitude publicID="' + magId + '">' +
    quantity('mag', String(r.mag)) +
    (r.magType === '' ? '' : '<type>' + xmlText(r.magType.slice(0, 32)) + '</type>') +
    ownAgency(r.magAuthor, r) +
    '</magnitude><preferredMagnitudeID>' + magId + '</preferredMagnitudeID>'
  );
}

function event(r: ExportRecord, index: number): string {
  const key = quakeMlEventKey(r, index);
  return (
    '<event publicID="smi:local/event/' + key + '">' +
    (r.place === '' ? '' : '<description><text>' + xmlText(r.place) + '</text><type>region name</type></description>') +
    '<type>' + quakeMlEventType(r.type) + '</type>' +
    origin(r, 'smi:local/origin/' + key) +
    magnitude(r, 'smi:local/magnitude/' + key) +
    agency(r.catalog) +
    '</event>\n'
  );
}

export function writeQuakeMl(records: Iterable<ExportRecord>): string {
  return (
    '<?xml version="1.0" encoding="UTF-8"?>\n' +
    '<q:quakeml xmlns:q="http://quakeml.org/xmlns/quakeml/1.2" xmlns="http://quakeml.org/xmlns/bed/1.2">\n' +
    '<eventParameters publicID="smi:local/orvalis/export">\n' +
    joinEach(records, event) +
    '</eventParameters>\n</q:quakeml>\n'
  );
}
