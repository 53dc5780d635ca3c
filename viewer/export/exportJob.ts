// Writing an export on the writer's thread. Each job starts its own worker and ends it with the answer, so
// a job never waits behind another and a worker holds no year of text once it is done.
import type { QuakeFeature } from '../quakes/quakeFeature';
import type { TextExportFormat } from './exportFormats';

/** The page's address of the bundled writer script. */
export const EXPORT_WORKER_URL = 'workers/export.js';

export interface ExportJob {
  format: TextExportFormat;
  features: readonly QuakeFeature[];
}

export type ExportJobAnswer = { ok: true; text: string } | { ok: false; error: string };

/** The text of `features` in `format`, written off the page's thread. */
export function writeExportOffPage(format: TextExportFormat, features: readonly QuakeFeature[]): Promise<string> {
  return new Promise((resolve, reject) => {
    const worker = new Worker(EXPORT_WORKER_URL);
    worker.addEventListener('message', ({ data }: MessageEvent<ExportJobAnswer>) => {
      worker.terminate();
      if (data.ok) resolve(data.text);
      else reject(new Error(data.error));
    });
    worker.addEventListener('error', (event) => {
      worker.terminate();
      reject(new Error(event.message || 'the export writer could not start'));
    });
    const job: ExportJob = { format, features };
    worker.postMessage(job);
  });
}
