// The FDSN event service's text format: a header line and one pipe-separated line per event, UTF-8.
// The format has no quoting, so a text field can hold neither the separator nor a line break: a pipe is
// written as U+00A6 BROKEN BAR (the nearest look-alike) and each line break as one space. Nothing else is
// changed. Times are ISO 8601 UTC with milliseconds; depth in km; an unknown value is an empty field.
import type { ExportRecord } from './exportRecord';
import { isoUtc, numText } from './fieldText';
import { joinEach } from './textChunks';

const FDSN_TEXT_HEADER =
  '#EventID|Time|Latitude|Longitude|Depth/km|Author|Catalog|Contributor|ContributorID|MagType|Magnitude|MagAuthor|EventLocationName';

const UNSAFE = /[|\r\n\u0085\u2028\u2029]/;
const LINE_BREAKS = /\r\n|[\r\n\u0085\u2028\u2029]/g;

/** A text as the format can hold it: pipes and line breaks replaced as described above. */
function fdsnField(text: string): string {
  if (!UNSAFE.test(text)) return text;
  return text.replace(/\|/g, '\u00A6').replace(LINE_BREAKS, ' ');
}

function line(r: ExportRecord): string {
  return (
    fdsnField(r.id) + '|' +
    isoUtc(r.time) + '|' +
    numText(r.latitude) + '|' +
    numText(r.longitude) + '|' +
    numText(r.depthKm) + '|' +
    fdsnField(r.author) + '|' +
    fdsnField(r.catalog) + '|' +
    fdsnField(r.contributor) + '|' +
    fdsnField(r.contributorId) + '|' +
    fdsnField(r.magType) + '|' +
    numText(r.mag) + '|' +
    fdsnField(r.magAuthor) + '|' +
    fdsnField(r.place) +
    '\n'
  );
}

export function writeFdsnText(records: Iterable<ExportRecord>): string {
  return FDSN_TEXT_HEADER + '\n' + joinEach(records, line);
}
