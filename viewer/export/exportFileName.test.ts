import { describe, expect, it } from 'vitest';
import { exportFileName, type ExportNameInput } from './exportFileName';
import type { ExportFormat } from './exportFormats';

const WEEK = { startMs: Date.UTC(2020, 5, 1), endMs: Date.UTC(2020, 5, 8) };

describe('exportFileName', () => {
  it.each<[ExportFormat, ExportNameInput, string]>([
    ['quakeml', { period: WEEK, magnitude: [0, 10] }, 'orvalis_2020-06-01_2020-06-08_M0.0-10.0.qml'],
    ['csv', { period: WEEK, magnitude: [2.5, 7.25] }, 'orvalis_2020-06-01_2020-06-08_M2.5-7.3.csv'],
    ['fdsn', { label: 'live all_week', magnitude: [0, 10] }, 'orvalis_live-all-week_M0.0-10.0.txt'],
    ['geojson', { label: 'Replay', period: WEEK, magnitude: [4, 10] }, 'orvalis_replay_2020-06-01_2020-06-08_M4.0-10.0.geojson'],
    ['kml', { label: 'historical', magnitude: [-1, 10] }, 'orvalis_historical_M-1.0-10.0.kml'],
    ['png', { label: '../../etc/passwd\u0000 <b>日本</b> ', magnitude: [0, 10] }, 'orvalis_etc-passwd-b-b_M0.0-10.0.png'],
    ['csv', { label: '日本', period: { startMs: NaN, endMs: 8.64e15 + 1 }, magnitude: [0, Infinity] }, 'orvalis.csv'],
    ['csv', { period: { startMs: Date.UTC(12000, 0, 1), endMs: Date.UTC(-5, 0, 1) }, magnitude: [0, 10] }, 'orvalis_M0.0-10.0.csv'],
    ['csv', { label: 'x'.repeat(60), magnitude: [0, 10] }, `orvalis_${'x'.repeat(40)}_M0.0-10.0.csv`],
  ])('%s of %j is %s', (format, input, name) => {
    expect(exportFileName(format, input)).toBe(name);
  });
});
