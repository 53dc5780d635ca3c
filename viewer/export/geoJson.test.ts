import { describe, expect, it } from 'vitest';
import { featuresOf } from '../runtime/publicServices';
import { quakePlace, toQuakeFeatures, type QuakeFeature } from '../quakes/quakeFeature';
import { toExportRecord } from './exportRecord';
import { emscFeatures, FIXTURE_WEEK, fixtureFeatures, historicalFeatures } from './exportTestKit';
import { writeGeoJson } from './geoJson';

/** What the app reads from a feature: an absent member and null mean the same to every reading rule. */
function asDrawn(f: QuakeFeature) {
  const p = f.properties;
  return {
    id: f.id ?? null,
    mag: p.mag ?? null,
    place: quakePlace(f),
    time: p.time ?? null,
    updated: p.updated ?? null,
    url: p.url ?? null,
    coordinates: f.geometry.coordinates,
  };
}

/** The feed reader's path: the body parsed as the service client parses it, then the features it keeps. */
const readFeed = (text: string): QuakeFeature[] => toQuakeFeatures(featuresOf(JSON.parse(text)));

describe('GeoJSON', () => {
  it.each([
    ['a recorded week as the feed reader keeps it', () => toQuakeFeatures(fixtureFeatures(FIXTURE_WEEK))],
    ['EMSC events', emscFeatures],
    ['historical rows without identifier, depth or magnitude', historicalFeatures],
  ])('%s: the feed reader reads back the same set', (_name, drawn) => {
    const set = drawn();
    expect(readFeed(writeGeoJson(set.map(toExportRecord))).map(asDrawn)).toEqual(set.map(asDrawn));
  });

  it('keeps the USGS members of a full answer and the source of a supplemental event', () => {
    const week = fixtureFeatures(FIXTURE_WEEK);
    const emsc = emscFeatures();
    const body = JSON.parse(writeGeoJson([...week, ...emsc].map(toExportRecord)));
    const members = ['mag', 'place', 'time', 'updated', 'url', 'status', 'net', 'nst', 'dmin', 'rms', 'gap', 'magType', 'type'];
    const pick = (p: Record<string, unknown>) => Object.fromEntries(members.map((m) => [m, p[m] ?? null]));
    const written = body.features as { properties: Record<string, unknown> }[];
    expect(written.slice(0, week.length).map((f) => pick(f.properties))).toEqual(week.map((f) => pick(f.properties as Record<string, unknown>)));
    for (const f of written.slice(week.length)) {
      expect(f.properties).toMatchObject({ source: 'EMSC', net: 'EMSC', url: expect.stringContaining('emsc-csem.org') });
    }
    expect(body).toMatchObject({ type: 'FeatureCollection', metadata: { count: week.length + emsc.length } });
  });

  it('writes an empty set as an empty collection', () => {
    expect(JSON.parse(writeGeoJson([]))).toMatchObject({ type: 'FeatureCollection', features: [] });
  });
});
