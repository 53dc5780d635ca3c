import { describe, expect, it } from 'vitest';
import type { Element as XmlElement } from '@xmldom/xmldom';
import type { QuakeFeature } from '../quakes/quakeFeature';
import { toExportRecord } from './exportRecord';
import { childText, readHtml, readXml } from './exportTestKit';
import { writeKml } from './kml';

function quake(depth: number | null, extra: Partial<QuakeFeature['properties']> = {}): QuakeFeature {
  return {
    type: 'Feature',
    id: 'k' + depth,
    properties: { time: Date.UTC(2022, 8, 19, 18, 5, 6, 789), mag: 7.6, place: 'Michoacán, México', url: 'https://example.org/k', ...extra },
    geometry: { type: 'Point', coordinates: depth === null ? [-102.9, 18.4] : [-102.9, 18.4, depth] },
  };
}

function placemarks(features: QuakeFeature[]) {
  const doc = readXml(writeKml(features.map(toExportRecord)));
  const styles = new Map<string, string>();
  for (const style of Array.from(doc.getElementsByTagName('Style'))) {
    expect(styles.has(style.getAttribute('id')!)).toBe(false);
    styles.set(style.getAttribute('id')!, style.getElementsByTagName('color')[0].textContent!);
  }
  return Array.from(doc.getElementsByTagName('Placemark')).map((p: XmlElement) => {
    const point = p.getElementsByTagName('Point')[0];
    return {
      name: childText(p, 'name'),
      color: styles.get(childText(p, 'styleUrl')!.replace(/^#/, '')),
      when: p.getElementsByTagName('when')[0]?.textContent ?? null,
      altitudeMode: childText(point, 'altitudeMode'),
      coordinates: childText(point, 'coordinates'),
      description: readHtml(childText(p, 'description') ?? ''),
    };
  });
}

describe('KML', () => {
  // The ramp's stops as the app defines them (#ffe066, #ff8c42, #ff3b3b, #7a1fff), written alpha, blue, green, red.
  it.each([
    [0, 'ff66e0ff'],
    [70, 'ff428cff'],
    [300, 'ff3b3bff'],
    [700, 'ffff1f7a'],
    [950, 'ffff1f7a'],
    [-2, 'ff66e0ff'],
    [null, 'ff66e0ff'],
  ])('a quake at %s km is coloured %s', (depth, color) => {
    expect(placemarks([quake(depth)])[0].color).toBe(color);
  });

  it('clamps each quake to the ground at its epicentre, stamped with its time, its magnitude as the name', () => {
    const [placemark] = placemarks([quake(33.5)]);
    expect(placemark).toMatchObject({ name: 'M 7.6', when: '2022-09-19T18:05:06.789Z', altitudeMode: 'clampToGround', coordinates: '-102.9,18.4' });
    expect(placemark.description.paragraphs).toEqual(['Michoacán, México', '2022-09-19T18:05:06.789Z · 33.5 km', 'https://example.org/k']);
  });

  it('writes an unknown magnitude and time as such', () => {
    expect(placemarks([quake(10, { mag: null, time: null })])[0]).toMatchObject({ name: 'M ?', when: null });
  });

  it.each([
    ['https://earthquake.usgs.gov/earthquakes/eventpage/us7000ijzf', ['https://earthquake.usgs.gov/earthquakes/eventpage/us7000ijzf']],
    ['HTTP://example.org/?a=1&b="2"', ['HTTP://example.org/?a=1&b="2"']],
    ['javascript:alert(1)', []],
    ['data:text/html,<script>alert(1)</script>', []],
    ['', []],
  ])('the address %j becomes the links %j', (url, hrefs) => {
    const [placemark] = placemarks([quake(10, { url })]);
    expect(placemark.description.hrefs).toEqual(hrefs);
    expect(placemark.description.elements).not.toContain('script');
  });

  it('shares one style among the quakes of one colour', () => {
    const doc = writeKml([quake(0), quake(null), quake(700), quake(900)].map(toExportRecord));
    expect(doc.match(/<Style /g)).toHaveLength(2);
  });
});
