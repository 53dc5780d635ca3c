// KML for Google Earth: one placemark per quake, clamped to the ground (Earth hides a point placed at its
// hypocentre, below the surface) and coloured with the app's depth ramp, a time stamp for Earth's time
// slider, the magnitude as the name, and the place, time, depth and catalogue link in the description.
// The description is HTML (Earth renders it as such), so catalogue texts are escaped as HTML and then as
// XML, and only an http(s) address becomes a link.
import { escapeHtml } from '../runtime/escape';
import { depthColorBytes } from '../quakes/depthColor';
import type { ExportRecord } from './exportRecord';
import { isoUtc, numText } from './fieldText';
import { joinEach } from './textChunks';
import { xmlText } from './xmlText';

const DOT_ICON = 'http://maps.google.com/mapfiles/kml/shapes/shaded_dot.png';
const WEB_ADDRESS = /^https?:\/\//i;

// The description's own markup, written already escaped for the XML around it.
const P = '&lt;p&gt;';
const END_P = '&lt;/p&gt;';

const NEEDS_HTML_ESCAPE = /[&<>"'\r]/;

// A catalogue text in the description. A carriage return becomes a character reference, as an HTML parser
// would fold it into a line feed.
function descriptionText(text: string): string {
  return xmlText(NEEDS_HTML_ESCAPE.test(text) ? escapeHtml(text).replace(/\r/g, '&#13;') : text);
}

const hex2 = (c: number): string => (c < 16 ? '0' : '') + c.toString(16);

/** The depth ramp's colour at this depth as KML writes colours: opaque, then blue, green, red. */
function kmlDepthColor(depthKm: number | null): string {
  const [r, g, b] = depthColorBytes(depthKm);
  return 'ff' + hex2(b) + hex2(g) + hex2(r);
}

function description(r: ExportRecord, time: string): string {
  const depth = r.depthKm === null ? '' : numText(r.depthKm) + ' km';
  const facts = time !== '' && depth !== '' ? time + ' · ' + depth : time + depth;
  let html = P + descriptionText(r.place) + END_P + P + facts + END_P;
  if (WEB_ADDRESS.test(r.url)) {
    const url = descriptionText(r.url);
    html += P + '&lt;a href="' + url + '"&gt;' + url + '&lt;/a&gt;' + END_P;
  }
  return html;
}

function placemark(r: ExportRecord, styleId: string): string {
  const time = isoUtc(r.time);
  return (
    '<Placemark><name>M ' + (r.mag === null ? '?' : r.mag.toFixed(1)) + '</name>' +
    '<description>' + description(r, time) + '</description>' +
    (time === '' ? '' : '<TimeStamp><when>' + time + '</when></TimeStamp>') +
    '<styleUrl>#' + styleId + '</styleUrl>' +
    '<Point><altitudeMode>clampToGround</altitudeMode><coordinates>' + r.longitude + ',' + r.latitude + '</coordinates></Point>' +
    '</Placemark>\n'
  );
}

function style(id: string, color: string): string {
  return '<Style id="' + id + '"><IconStyle><color>' + color + '</color><Icon><href>' + DOT_ICON + '</href></Icon></IconStyle></Style>\n';
}

export function writeKml(records: Iterable<ExportRecord>): string {
  // One shared style per colour the set uses, written ahead of the placemarks that refer to it; a year
  // holds a few thousand distinct depths, so each depth's style is looked up rather than worked out again.
  const styles = new Map<string, string>();
  const styleOfDepth = new Map<number | null, string>();
  const placemarks = joinEach(records, (r) => {
    let id = styleOfDepth.get(r.depthKm);
    if (id === undefined) {
      const color = kmlDepthColor(r.depthKm);
      id = 'depth-' + color;
      styleOfDepth.set(r.depthKm, id);
      if (!styles.has(id)) styles.set(id, style(id, color));
    }
    return placemark(r, id);
  });
  return (
    '<?xml version="1.0" encoding="UTF-8"?>\n<kml xmlns="http://www.opengis.net/kml/2.2">\n<Document>\n' +
    '<name>Orvalis export</name>\n' +
    [...styles.values()].join('') +
    placemarks +
    '</Document>\n</kml>\n'
  );
}
