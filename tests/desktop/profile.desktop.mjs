// The persistent web profile: the page's localStorage survives a restart, and a termination signal
// ends the app normally.
import { mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { assert, findWindow, runChecks, startApp, waitFor } from './harness.mjs';

const executable = process.argv[2];
const home = mkdtempSync(join(tmpdir(), 'orvalis-profile-home-'));
const KEY = 'orvalisDesktopTestKey';
const value = `kept-${process.pid}`;

const first = await startApp(executable, { home });
await findWindow();
const firstPage = await first.devtools();
await waitFor('the page to finish loading', () => firstPage.evaluate('document.readyState === "complete"'));
await firstPage.evaluate(`localStorage.setItem(${JSON.stringify(KEY)}, ${JSON.stringify(value)})`);
first.process.kill('SIGTERM');
const ended = await Promise.race([first.exited, new Promise((done) => setTimeout(() => done(null), 60000))]);
await first.stop();

const second = await startApp(executable, { home });
await findWindow();

await runChecks(second, [
  [
    'a termination signal ends the app with status 0',
    async () => assert(ended && ended.code === 0, `ended with ${JSON.stringify(ended)}`),
  ],
  [
    'localStorage survives the restart',
    async () => {
      const page = await second.devtools();
      await waitFor('the page to finish loading', () => page.evaluate('document.readyState === "complete"'));
      const stored = await page.evaluate(`localStorage.getItem(${JSON.stringify(KEY)})`);
      assert(stored === value, `after restart: ${stored}`);
    },
  ],
  [
    'the profile lives under the application data folder',
    async () => {
      const dataDir = join(home, '.local/share/Orvalis/webengine');
      assert(readdirSync(dataDir).length > 0, `${dataDir} is empty`);
    },
  ],
]);
rmSync(home, { recursive: true, force: true });
