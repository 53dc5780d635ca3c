import { describe, expect, it } from 'vitest';
import { toQuakeFeatures, type QuakeFeature } from '../quakes/quakeFeature';
import { toExportRecord, type ExportRecord } from './exportRecord';
import { emscFeatures, FIXTURE_WEEK, fixtureFeatures, historicalFeatures } from './exportTestKit';

const [usgsFull] = fixtureFeatures(FIXTURE_WEEK);
const [emsc] = emscFeatures();
const [, sanriku, kanto] = historicalFeatures();
const withSources: QuakeFeature = {
  ...usgsFull,
  properties: { ...usgsFull.properties, locationSource: 'ak', magSource: 'us', horizontalError: 1.9, magNst: 12 } as QuakeFeature['properties'],
};
const aboveSeaLevel: QuakeFeature = { type: 'Feature', id: 'hv1', properties: { time: 1, mag: 1 }, geometry: { type: 'Point', coordinates: [-155, 19.4, -1.5] } };

const AGENCIES = ['source', 'net', 'author', 'catalog', 'contributor', 'contributorId', 'magAuthor', 'locationSource', 'magSource'] as const;

describe('toExportRecord', () => {
  it.each<[string, QuakeFeature, Partial<ExportRecord>]>([
    [
      'a USGS event with every member: its network is every agency',
      usgsFull,
      { source: '', net: 'us', author: 'us', catalog: 'us', contributor: 'us', contributorId: 'us6000a92u', magAuthor: 'us', locationSource: '', magSource: '' },
    ],
    [
      'a USGS event naming its location and magnitude sources',
      withSources,
      { net: 'us', author: 'ak', catalog: 'us', magAuthor: 'us', locationSource: 'ak', magSource: 'us', horizontalError: 1.9, magNst: 12 },
    ],
    [
      'a USGS event as the feed reader keeps it: its network, magnitude type and event type survive the reading',
      toQuakeFeatures([usgsFull])[0],
      { net: 'us', author: 'us', contributorId: 'us6000a92u', magAuthor: 'us', magType: 'mb', type: 'earthquake', url: 'https://earthquake.usgs.gov/earthquakes/eventpage/us6000a92u' },
    ],
    [
      'an EMSC event: EMSC everywhere, its own number and link',
      emsc,
      {
        ...Object.fromEntries(AGENCIES.map((k) => [k, 'EMSC'])),
        id: 'emsc:862913',
        contributorId: '862913',
        url: 'https://www.emsc-csem.org/Earthquake_information/earthquake.php?id=862913',
      },
    ],
    ['a historical row without depth', sanriku, { id: '', depthKm: null, mag: 7.2, place: 'Sanriku', updated: null, url: '' }],
    ['a historical row without magnitude', kanto, { depthKm: 15, mag: null }],
    ['a depth above sea level, as reported', aboveSeaLevel, { depthKm: -1.5, latitude: 19.4, longitude: -155 }],
  ])('%s', (_name, feature, expected) => {
    expect(toExportRecord(feature)).toMatchObject(expected);
  });
});
