import { describe, expect, it } from 'vitest';
import { toExportRecord } from './exportRecord';
import { emscFeatures, FIXTURE_WEEK, fixtureFeatures, historicalFeatures, readFdsnText } from './exportTestKit';
import { writeFdsnText } from './fdsnText';

const FDSN_HEADER =
  '#EventID|Time|Latitude|Longitude|Depth/km|Author|Catalog|Contributor|ContributorID|MagType|Magnitude|MagAuthor|EventLocationName';

describe('FDSN text', () => {
  const week = fixtureFeatures(FIXTURE_WEEK);
  const text = writeFdsnText([...week, ...emscFeatures(), ...historicalFeatures()].map(toExportRecord));
  const lines = readFdsnText(text);

  it('starts with the FDSN header and writes one line of 13 fields per event', () => {
    expect(text.split('\n')[0]).toBe(FDSN_HEADER);
    expect(lines).toHaveLength(week.length + 5);
    expect(lines.every((fields) => fields.length === 13)).toBe(true);
  });

  it('writes a recorded week with the network as every agency', () => {
    expect(lines.slice(0, week.length)).toEqual(
      week.map((f) => {
        const p = f.properties as Record<string, unknown>;
        const [lon, lat, depth] = f.geometry.coordinates;
        const net = String(p.net);
        const mag = p.mag === null ? '' : String(p.mag);
        return [f.id, new Date(p.time as number).toISOString(), String(lat), String(lon), String(depth), net, net, net, f.id, String(p.magType), mag, net, String(p.place)];
      }),
    );
  });

  it("names EMSC as every agency of its events, with EMSC's own event number", () => {
    expect(lines.slice(week.length, week.length + 2).map((f) => [f[0], ...f.slice(5, 10), f[11]])).toEqual([
      ['emsc:862913', 'EMSC', 'EMSC', 'EMSC', '862913', '', 'EMSC'],
      ['emsc:863001', 'EMSC', 'EMSC', 'EMSC', '863001', '', 'EMSC'],
    ]);
  });

  it('leaves unknown values empty', () => {
    expect(lines.slice(-3).map((f) => [f[0], f[4], f[10]])).toEqual([
      ['', '25', '9.5'],
      ['', '', '7.2'],
      ['', '15', ''],
    ]);
  });
});
