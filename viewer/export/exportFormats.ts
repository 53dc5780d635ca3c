// The formats a drawn set can be saved in: each one's file extension and media type, and the writer of
// every text format (the picture is made from the screen, not from records).
import { writeCsv } from './csv';
import type { ExportRecord } from './exportRecord';
import { writeFdsnText } from './fdsnText';
import { writeGeoJson } from './geoJson';
import { writeKml } from './kml';
import { writeQuakeMl } from './quakeMl';

export const EXPORT_FORMATS = ['csv', 'fdsn', 'geojson', 'quakeml', 'kml', 'png'] as const;
export type ExportFormat = (typeof EXPORT_FORMATS)[number];
export type TextExportFormat = Exclude<ExportFormat, 'png'>;

export const EXPORT_FILE_TYPES: Readonly<Record<ExportFormat, { extension: string; mimeType: string }>> = {
  csv: { extension: 'csv', mimeType: 'text/csv;charset=utf-8' },
  fdsn: { extension: 'txt', mimeType: 'text/plain;charset=utf-8' },
  geojson: { extension: 'geojson', mimeType: 'application/geo+json' },
  quakeml: { extension: 'qml', mimeType: 'application/xml' },
  kml: { extension: 'kml', mimeType: 'application/vnd.google-earth.kml+xml' },
  png: { extension: 'png', mimeType: 'image/png' },
};

export const EXPORT_WRITERS: Readonly<Record<TextExportFormat, (records: Iterable<ExportRecord>) => string>> = {
  csv: writeCsv,
  fdsn: writeFdsnText,
  geojson: writeGeoJson,
  quakeml: writeQuakeMl,
  kml: writeKml,
};
