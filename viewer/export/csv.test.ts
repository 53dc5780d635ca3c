import { describe, expect, it } from 'vitest';
import { writeCsv } from './csv';
import { toExportRecord } from './exportRecord';
import { emscFeatures, FIXTURE_WEEK, fixtureFeatures, historicalFeatures, readCsv } from './exportTestKit';

const USGS_CSV_HEADER =
  'time,latitude,longitude,depth,mag,magType,nst,gap,dmin,rms,net,id,updated,place,type,horizontalError,depthError,magError,magNst,status,locationSource,magSource';

const text = (v: unknown): string => (v === null || v === undefined ? '' : String(v));

describe('CSV', () => {
  const week = fixtureFeatures(FIXTURE_WEEK);
  const csv = writeCsv([...week, ...emscFeatures(), ...historicalFeatures()].map(toExportRecord));
  const rows = readCsv(csv);

  it('starts with the USGS header and ends every line with CRLF', () => {
    const lines = csv.split('\r\n');
    expect(lines[0]).toBe(USGS_CSV_HEADER);
    expect(lines.pop()).toBe('');
    expect(lines.some((line) => line.includes('\n'))).toBe(false);
    expect(lines).toHaveLength(rows.length + 1);
  });

  it('writes every column of a recorded week as the service gave it, empty where it gave none', () => {
    expect(rows.slice(0, week.length)).toEqual(
      week.map((f) => {
        const p = f.properties as Record<string, unknown>;
        const [lon, lat, depth] = f.geometry.coordinates;
        return {
          time: new Date(p.time as number).toISOString(),
          latitude: String(lat),
          longitude: String(lon),
          depth: String(depth),
          mag: text(p.mag),
          magType: text(p.magType),
          nst: text(p.nst),
          gap: text(p.gap),
          dmin: text(p.dmin),
          rms: text(p.rms),
          net: text(p.net),
          id: f.id,
          updated: new Date(p.updated as number).toISOString(),
          place: text(p.place),
          type: text(p.type),
          horizontalError: '',
          depthError: '',
          magError: '',
          magNst: '',
          status: text(p.status),
          locationSource: '',
          magSource: '',
        };
      }),
    );
    // Milliseconds survive: the time column reads back as the very instant.
    expect(rows.slice(0, week.length).map((r) => Date.parse(r.time))).toEqual(week.map((f) => f.properties.time));
  });

  it('names EMSC as the network and sources of its events, and leaves unknown values empty', () => {
    const rest = rows.slice(week.length);
    expect(rest.map((r) => [r.net, r.locationSource, r.magSource, r.id])).toEqual([
      ['EMSC', 'EMSC', 'EMSC', 'emsc:862913'],
      ['EMSC', 'EMSC', 'EMSC', 'emsc:863001'],
      ['', '', '', ''],
      ['', '', '', ''],
      ['', '', '', ''],
    ]);
    expect(rest.slice(2).map((r) => [r.depth, r.mag])).toEqual([['25', '9.5'], ['', '7.2'], ['15', '']]);
  });
});
