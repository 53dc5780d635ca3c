import { beforeAll, describe, expect, it } from 'vitest';
import type { QuakeFeature } from '../quakes/quakeFeature';
import { toExportRecord } from './exportRecord';
import { emscFeatures, FIXTURE_WEEK, fixtureFeatures, historicalFeatures, loadQuakeMlReader, xmllint } from './exportTestKit';
import { writeQuakeMl } from './quakeMl';

let readQuakeMl: Awaited<ReturnType<typeof loadQuakeMlReader>>;
beforeAll(async () => {
  readQuakeMl = await loadQuakeMlReader();
});

function quake(id: string | undefined, properties: QuakeFeature['properties'] & Record<string, unknown>, depth?: number): QuakeFeature {
  return { type: 'Feature', id, properties, geometry: { type: 'Point', coordinates: depth === undefined ? [1, 2] : [1, 2, depth] } };
}

// Identifiers the schema's pattern does not admit as they are, two that differ only where one is escaped,
// two events without one, and an event without a time (QuakeML has no origin without one).
const ODD_EVENTS: QuakeFeature[] = [
  quake('emsc:1', { time: 1e12, mag: 3, source: 'EMSC' }, 5),
  quake('emsc~3A1', { time: 1e12 + 1, mag: 3 }, 5),
  quake('a/b c?d#e', { time: 1e12 + 2, mag: 3 }, 5),
  quake('tilde~', { time: 1e12 + 2, mag: 3 }, 5),
  quake('tilde7E', { time: 1e12 + 2, mag: 3 }, 5),
  quake('日本', { time: 1e12 + 3, mag: 3 }, 5),
  quake(undefined, { time: 1e12 + 4, mag: 3 }, 5),
  quake(undefined, { time: 1e12 + 5, mag: 3 }, 5),
  quake('no-time', { time: null, mag: 5.5, place: 'Somewhere' }, 5),
];

// A recorded week, five recorded years of one region, a day holding quarry blasts and explosions, a week holding
// volcanic eruptions, EMSC events and historical rows without an identifier, a depth or a magnitude.
const SETS = {
  week: fixtureFeatures(FIXTURE_WEEK),
  years: fixtureFeatures('usgs-fdsn-query_2020-01-01_2025-01-01_japan_m4.5.geojson'),
  day: fixtureFeatures('usgs-feed_all_day_2019-01-30.geojson'),
  eruptions: fixtureFeatures('usgs-feed_4.5_week_2018-06-12.geojson'),
  emsc: emscFeatures(),
  historical: historicalFeatures(),
  odd: ODD_EVENTS,
};
const everything = Object.values(SETS).flat();

describe('QuakeML against the published schemas', () => {
  const text = writeQuakeMl(everything.map(toExportRecord));

  it.each(['xsd', 'rng'] as const)('validates in the %s form', (form) => {
    expect(xmllint(text, form)).toEqual({ ok: true, messages: expect.stringContaining('validates') });
    // The same check turns down a document one value away from ours, so a pass above means something.
    const wrongType = text.replace('<type>earthquake</type>', '<type>tremor</type>');
    expect(xmllint(wrongType, form).ok).toBe(false);
  });
});

describe('QuakeML read back by seisplotjs', () => {
  it.each(Object.entries(SETS))('%s: every event keeps its time, position, depth in metres and magnitude', (_name, features) => {
    const records = features.map(toExportRecord);
    const events = readQuakeMl(writeQuakeMl(records)).eventList;
    expect(events).toHaveLength(records.length);
    events.forEach((q, i) => {
      const r = records[i];
      expect(q.description).toBe(r.place);
      expect(q.hasOrigin()).toBe(r.time !== null);
      if (r.time !== null) {
        expect([q.time.toMillis(), q.latitude, q.longitude]).toEqual([r.time, r.latitude, r.longitude]);
        if (r.depthKm === null) expect(q.depth).toBeNaN();
        else expect(q.depth).toBeCloseTo(r.depthKm * 1000, 6);
      }
      expect(q.hasPreferredMagnitude()).toBe(r.mag !== null);
      if (r.mag !== null) expect([q.magnitude.mag, q.magnitude.type ?? '']).toEqual([r.mag, r.magType]);
    });
    // Public IDs stay distinct whatever characters the catalogue's IDs hold.
    expect(new Set(events.map((q) => q.publicId)).size).toBe(events.length);
  });

  it.each([
    ['earthquake', 'earthquake'],
    ['Quarry Blast', 'quarry blast'],
    ['volcanic eruption', 'volcanic eruption'],
    ['mine collapse', 'mine collapse'],
    ['tremor', 'other event'],
    ['', 'not reported'],
  ])('catalogue type "%s" is written as "%s"', (type, written) => {
    const [q] = readQuakeMl(writeQuakeMl([toExportRecord(quake('x1', { time: 0, mag: 1, type }, 1))])).eventList;
    expect(q.type).toBe(written);
  });

  it('names the agency of each event, and of its origin and magnitude where they differ', () => {
    const [usgs] = SETS.week;
    const located = { ...usgs, properties: { ...usgs.properties, locationSource: 'ak', magSource: 'us' } as QuakeFeature['properties'] };
    const events = readQuakeMl(writeQuakeMl([usgs, located, SETS.emsc[0]].map(toExportRecord))).eventList;
    const agencies = events.map((q) => [q.creationInfo?.agencyID, q.origin.creationInfo?.agencyID, q.magnitude.creationInfo?.agencyID]);
    expect(agencies).toEqual([
      ['us', undefined, undefined],
      ['us', 'ak', undefined],
      ['EMSC', undefined, undefined],
    ]);
  });
});
