// Saving an export through the real bridge, in two steps as the page does it: the file is chosen right after
// the user's action in the window, and its content is written later with the one-time token that choice
// gave, exactly as the page sent it, where the save dialog answered. The dialog's answer comes from
// ORVALIS_TEST_SAVE_PATH, which only test builds read; it names the file without its extension, as a user
// might type it.
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { assert, findWindow, runChecks, startApp, waitFor, x11 } from './harness.mjs';

const folder = mkdtempSync(join(tmpdir(), 'orvalis-export-'));
const savedPath = join(folder, 'quakes.csv');
process.env.ORVALIS_TEST_SAVE_PATH = join(folder, 'quakes');
const app = await startApp(process.argv[2]);
delete process.env.ORVALIS_TEST_SAVE_PATH;
const window = await findWindow();
const page = await app.devtools();
// The loaded document, not the empty one the page target may show first.
await waitFor('the page to finish loading', () =>
  page.evaluate('document.readyState === "complete" && document.documentElement !== null && !!window.orvalisHost'),
);

const CONTENT =
  'time,latitude,longitude,depth,mag,place\r\n' +
  '2020-06-01T00:00:00.000Z,35.68,139.69,10,5.1,"12 km SW of Tōkyō, 東京 ""Kantō"""\r\n' +
  '2020-06-02T00:00:00.000Z,36.2,37.16,8,4.4,حلب\r\n';

const settled = (call) => `${call}.then((value) => ({ value }), (err) => ({ error: err.message }))`;
const choose = (format) =>
  `window.orvalisHost.invoke('chooseExportFile', { format: '${format}', suggestedName: 'x.${format}' })`;
const write = (token, content) =>
  `window.orvalisHost.invoke('writeExportFile', ${JSON.stringify({ token, content })})`;

const files = () => readdirSync(folder).sort().join(', ');
let token = null;

await runChecks(app, [
  [
    "a file chosen right after a click in the window gets exactly the page's text written later with its token",
    async () => {
      // A button on top of the page, clicked with the real pointer: X events, which the host counts as the
      // user's action, unlike a script's click. It sits outside the body, which may still be hiding all but
      // the boot console.
      await page.evaluate(`(() => {
        window.__chosen = null;
        const b = document.createElement('button');
        b.id = 'savePad';
        b.style.cssText = 'position:fixed;left:0;top:0;width:400px;height:400px;z-index:100000';
        b.addEventListener('click', () => ${settled(choose('csv'))}.then((outcome) => { window.__chosen = outcome; }));
        document.documentElement.appendChild(b);
      })()`);
      await waitFor('the button to be where the pointer goes', () =>
        page.evaluate(`document.elementFromPoint(200, 200)?.id === 'savePad'`),
      );
      await x11('xdotool', 'windowfocus', '--sync', window.id);
      await x11('xdotool', 'mousemove', String(window.x + 200), String(window.y + 200), 'click', '1');
      const chosen = await waitFor('the choice to settle', () => page.evaluate('window.__chosen'), {
        timeoutMs: 20000,
      });
      await page.evaluate(`document.getElementById('savePad').remove()`);
      token = chosen.value?.token;
      assert(typeof token === 'string' && /^[0-9a-f]{32}$/.test(token), JSON.stringify(chosen));
      assert(
        JSON.stringify(chosen) === JSON.stringify({ value: { chosen: true, name: 'quakes.csv', token } }),
        JSON.stringify(chosen),
      );
      assert(files() === '', `written before the content came: ${files()}`);

      // From a script, not a user action: the token alone lets the content in.
      const outcome = await page.evaluate(settled(write(token, CONTENT)));
      assert(
        JSON.stringify(outcome) === JSON.stringify({ value: { path: savedPath, saved: true } }),
        JSON.stringify(outcome),
      );
      assert(readFileSync(savedPath).equals(Buffer.from(CONTENT, 'utf8')), `on disk: ${readFileSync(savedPath)}`);
      assert(files() === 'quakes.csv', `in the folder: ${files()}`);
    },
  ],
  [
    'a second choice without a fresh user action is refused',
    async () => {
      const outcome = await page.evaluate(settled(choose('csv')));
      assert(outcome.error === 'chooseExportFile: refused without a recent user action', JSON.stringify(outcome));
      assert(app.stderr().includes('refused to choose an export file without a user action\n'), 'refusal not logged');
    },
  ],
  [
    'a used token writes nothing and the file stays',
    async () => {
      assert(token !== null, 'no token from the first check');
      const outcome = await page.evaluate(settled(write(token, 'replaced')));
      assert(outcome.error === 'writeExportFile: unknown or used export token', JSON.stringify(outcome));
      assert(readFileSync(savedPath).equals(Buffer.from(CONTENT, 'utf8')), 'the saved file changed');
      assert(files() === 'quakes.csv', `in the folder: ${files()}`);
    },
  ],
  [
    'a format outside the list is refused by name',
    async () => {
      const outcome = await page.evaluate(settled(choose('sh')));
      assert(
        outcome.error === 'chooseExportFile: unsupported format "sh" (csv, fdsn, geojson, quakeml, kml or png)',
        JSON.stringify(outcome),
      );
    },
  ],
  [
    "the Export menu, clicked with the real pointer, saves the drawn set as written on the page's writer thread",
    async () => {
      // Offline here, so the drawn set is empty and the file is the format's header; what is checked is the
      // whole way from the menu through the worker, loaded from the app's own scheme, to the disk.
      const centre = async (selector) => {
        await waitFor(`${selector} to be where the pointer goes`, () =>
          page.evaluate(`(() => {
            const r = document.querySelector('${selector}')?.getBoundingClientRect();
            return !!r && r.width > 0 && document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2)?.closest('${selector}') !== null;
          })()`),
        );
        return page.evaluate(`(() => {
          const r = document.querySelector('${selector}').getBoundingClientRect();
          return { x: Math.round(r.x + r.width / 2), y: Math.round(r.y + r.height / 2) };
        })()`);
      };
      const click = async (point) =>
        x11('xdotool', 'mousemove', String(window.x + point.x), String(window.y + point.y), 'click', '1');
      await x11('xdotool', 'windowfocus', '--sync', window.id);
      await click(await centre('#exportButton'));
      await click(await centre('[data-export="fdsn"]'));
      const textPath = join(folder, 'quakes.txt');
      const note = await waitFor('the save to be reported', async () => {
        const text = await page.evaluate(`document.getElementById('exportNote').textContent`);
        return text === '' ? null : text;
      }, { timeoutMs: 30000 });
      assert(note === 'Saved: quakes.txt', `note: ${note}`);
      const saved = readFileSync(textPath, 'utf8');
      assert(saved.startsWith('#EventID|Time|Latitude|Longitude|Depth/km|'), `on disk: ${saved}`);
      assert(saved.split(/\r?\n/).filter(Boolean).length === 1, `more than the header: ${saved}`);
    },
  ],
]);
rmSync(folder, { recursive: true, force: true });
