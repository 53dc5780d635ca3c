// The export writer's own thread: it turns the drawn set it is handed into the text of one format, so a
// year of quakes is written while the page goes on drawing. Bundled on its own as workers/export.js.
import { EXPORT_WRITERS } from './exportFormats';
import { toExportRecords } from './exportRecord';
import type { ExportJob, ExportJobAnswer } from './exportJob';

// The worker's global scope; the page's type library describes a window, whose postMessage differs.
const scope = self as unknown as {
  addEventListener(type: 'message', listener: (event: MessageEvent<ExportJob>) => void): void;
  postMessage(answer: ExportJobAnswer): void;
};

scope.addEventListener('message', ({ data }) => {
  try {
    scope.postMessage({ ok: true, text: EXPORT_WRITERS[data.format](toExportRecords(data.features)) });
  } catch (err) {
    scope.postMessage({ ok: false, error: err instanceof Error ? err.message : String(err) });
  }
});
