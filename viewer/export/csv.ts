// The USGS catalogue's CSV: its exact header, so a script written for a USGS download reads ours unchanged.
// RFC 4180: CRLF line ends, a field holding a comma, a double quote or a line break quoted, quotes doubled.
// Texts are written as the catalogue gave them (no spreadsheet-formula guard), so the file holds the data.
import type { ExportRecord } from './exportRecord';
import { isoUtc, numText } from './fieldText';
import { joinEach } from './textChunks';

const CSV_HEADER =
  'time,latitude,longitude,depth,mag,magType,nst,gap,dmin,rms,net,id,updated,place,type,' +
  'horizontalError,depthError,magError,magNst,status,locationSource,magSource';

const CRLF = '\r\n';
const NEEDS_QUOTES = /[",\r\n]/;

function field(text: string): string {
  return NEEDS_QUOTES.test(text) ? '"' + text.replace(/"/g, '""') + '"' : text;
}

function row(r: ExportRecord): string {
  return (
    isoUtc(r.time) + ',' +
    numText(r.latitude) + ',' +
    numText(r.longitude) + ',' +
    numText(r.depthKm) + ',' +
    numText(r.mag) + ',' +
    field(r.magType) + ',' +
    numText(r.nst) + ',' +
    numText(r.gap) + ',' +
    numText(r.dmin) + ',' +
    numText(r.rms) + ',' +
    field(r.net) + ',' +
    field(r.id) + ',' +
    isoUtc(r.updated) + ',' +
    field(r.place) + ',' +
    field(r.type) + ',' +
    numText(r.horizontalError) + ',' +
    numText(r.depthError) + ',' +
    numText(r.magError) + ',' +
    numText(r.magNst) + ',' +
    field(r.status) + ',' +
    field(r.locationSource) + ',' +
    field(r.magSource) +
    CRLF
  );
}

export function writeCsv(records: Iterable<ExportRecord>): string {
  return CSV_HEADER + CRLF + joinEach(records, row);
}
