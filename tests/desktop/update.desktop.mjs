// The self-update end to end: an installed 1.0.0 folder, a 1.1.0 release made with tools/release, a local
// HTTPS server on loopback whose certificate only the test builds trust. Offline, latest version, a
// tampered archive and an accepted update that replaces the folder and starts the new version.
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { copyFileSync, mkdtempSync, readFileSync, readdirSync, readlinkSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:https';
import { tmpdir } from 'node:os';
import { join, relative } from 'node:path';
import { parseArgs } from 'node:util';
import { assert, connectDevTools, findWindow, startApp, waitFor, x11 } from './harness.mjs';

const { values: args } = parseArgs({
  options: Object.fromEntries(['current', 'next', 'fixtures', 'port', 'build', 'source'].map((k) => [k, { type: 'string' }])),
});
const port = Number(args.port);
const scratch = mkdtempSync(join(tmpdir(), 'orvalis-update-'));

/** An application folder laid out by `cmake --install`, with the given build of the program in it. */
function layOutApp(prefix, program) {
  execFileSync('cmake', ['--install', args.build, '--prefix', prefix], { stdio: 'ignore' });
  const folder = join(prefix, 'Orvalis');
  copyFileSync(program, join(folder, 'orvalis'));
  return folder;
}

/** Every file below `folder` with its mode and content hash. */
function fingerprint(folder) {
  const items = {};
  const walk = (dir) => {
    for (const name of readdirSync(dir)) {
      const path = join(dir, name);
      const info = statSync(path);
      if (info.isDirectory()) walk(path);
      else items[relative(folder, path)] = `${(info.mode & 0o7777).toString(8)} ${sha256(readFileSync(path))}`;
    }
  };
  walk(folder);
  return JSON.stringify(items);
}

const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

const installed = layOutApp(join(scratch, 'apps'), args.current);
const installedPrint = fingerprint(installed);
const nextFolder = layOutApp(join(scratch, 'next'), args.next);
const releaseDir = join(scratch, 'release');
execFileSync(join(args.source, 'tools/release'), [
  '--app-dir', nextFolder, '--version', '1.1.0', '--out', releaseDir,
  '--base-url', `https://127.0.0.1:${port}/releases/`, '--secret-key', join(args.fixtures, 'update.key'),
], { stdio: 'inherit' });
const releaseManifest = readFileSync(join(releaseDir, 'latest.json'), 'utf8');
const archiveName = 'orvalis-1.1.0-linux-x86_64.tar.gz';
const archive = readFileSync(join(releaseDir, archiveName));

// What the server answers; the test changes it between scenarios.
const served = { manifest: '', archive };
const downloads = [];
const server = createServer(
  { key: readFileSync(join(args.fixtures, 'server.key')), cert: readFileSync(join(args.fixtures, 'server.pem')) },
  (request, response) => {
    if (request.url === '/projects/Orvalis/app/latest.json') {
      manifestRequests++;
      response.writeHead(200, { 'content-type': 'application/json' }).end(served.manifest);
    } else if (request.url === `/releases/${archiveName}`) {
      downloads.push(request.headers.accept);
      response.writeHead(200, { 'content-type': 'application/gzip' }).end(served.archive);
    } else {
      response.writeHead(404).end();
    }
  },
);

let manifestRequests = 0;
// The manifest requests served before the scenario's program started.
let manifestsBeforeStart = 0;

const windowsNamed = async (title) =>
  (await x11('xdotool', 'search', '--name', `^${title}$`).catch(() => '')).trim().split(/\s+/).filter(Boolean);

async function waitForDialog(title) {
  const [id] = await waitFor(`the "${title}" dialog`, async () => {
    const ids = await windowsNamed(title);
    return ids.length ? ids : null;
  }, { timeoutMs: 60000 });
  return id;
}

async function answerDialog(id) {
  await x11('xdotool', 'windowfocus', '--sync', id);
  await x11('xdotool', 'key', '--clearmodifiers', 'Return');
  await waitFor('the dialog to close', async () => !(await windowsNamed('(Update available|Check for updates)')).includes(id), {
    timeoutMs: 20000,
  });
}

/** Presses the page's "Check for updates" button; resolves once its dialog is up and the button usable again. */
async function pressCheckForUpdates(devtools, title) {
  await waitFor('the update row', () => devtools.evaluate(`!document.getElementById('rowUpdateCheck').hidden`));
  await devtools.evaluate(`document.getElementById('updateCheckBtn').click()`);
  const id = await waitForDialog(title);
  await waitFor('the button to be usable while the dialog is open', () =>
    devtools.evaluate(`!document.getElementById('updateCheckBtn').disabled`),
  { timeoutMs: 10000 });
  assert((await windowsNamed(title)).includes(id), 'the dialog closed before the button came back');
  return id;
}

// A zombie (ended, not yet reaped by whoever adopted it) counts as ended.
const isRunning = (pid) => {
  try {
    return !/^\d+ \(.*\) Z/.test(readFileSync(`/proc/${pid}/stat`, 'utf8'));
  } catch {
    return false;
  }
};

/** Ends a process the test did not start itself (the relaunched program) and waits until it is gone. */
async function endProcess(pid) {
  if (!isRunning(pid)) return;
  process.kill(pid, 'SIGTERM');
  await waitFor('the relaunched program to end', () => !isRunning(pid), { timeoutMs: 15000 }).catch(() => {
    if (isRunning(pid)) process.kill(pid, 'SIGKILL');
  });
  await waitFor('the relaunched program to be gone', () => !isRunning(pid), { timeoutMs: 5000 });
}

const failedChecks = (app) => app.stderr().split('\n').filter((line) => line.startsWith('update check failed: '));

let failed = 0;
async function scenario(name, body) {
  manifestsBeforeStart = manifestRequests;
  const app = await startApp(join(installed, 'orvalis'));
  const extra = [];
  try {
    await findWindow();
    await body(app, extra);
    console.log(`ok   ${name}`);
  } catch (err) {
    failed++;
    console.log(`FAIL ${name}: ${err.stack ?? err}\n--- application stderr ---\n${app.stderr()}`);
  } finally {
    for (const pid of extra) await endProcess(pid);
    await app.stop();
    for (const id of [...(await windowsNamed('Update available')), ...(await windowsNamed('Check for updates'))])
      await x11('xdotool', 'windowclose', id).catch(() => {});
  }
}

try {
  await scenario('offline: one standard-error line at start-up, a dialog on the manual check', async (app) => {
    await waitFor('the start-up check to fail', () => failedChecks(app).length > 0, { timeoutMs: 60000 });
    assert(failedChecks(app).length === 1, `one line expected, got ${failedChecks(app).join(' | ')}`);
    assert(/Connection refused/.test(failedChecks(app)[0]), `not the client's text: ${failedChecks(app)[0]}`);
    const dialog = await pressCheckForUpdates(await app.devtools(), 'Check for updates');
    await answerDialog(dialog);
    assert(failedChecks(app).length === 1, 'the manual check wrote to standard error');
  });

  await new Promise((done) => server.listen(port, '127.0.0.1', done));

  served.manifest = releaseManifest.replace('"1.1.0"', '"1.0.0"');
  await scenario('latest version: silent start-up, the latest-version dialog on the manual check', async (app) => {
    const devtools = await app.devtools();
    // The start-up check asks first; by the time the manual check's answer is shown, the start-up answer has been
    // read, and an offer it made would be on screen.
    await waitFor('the start-up check to ask', () => manifestRequests > manifestsBeforeStart, { timeoutMs: 60000 });
    const dialog = await pressCheckForUpdates(devtools, 'Check for updates');
    assert(!(await windowsNamed('Update available')).length, 'an update was offered');
    await answerDialog(dialog);
    assert(!app.stderr().includes('update check failed'), 'the check failed: ' + app.stderr());
  });

  served.manifest = releaseManifest;
  served.archive = Buffer.from(archive);
  served.archive[Math.floor(archive.length / 2)] ^= 0x01;
  await scenario('tampered archive: refused, one line, the installed version keeps running', async (app) => {
    await answerDialog(await waitForDialog('Update available'));
    await waitFor('the refusal', () => app.stderr().includes('update install failed: '), { timeoutMs: 60000 });
    assert(app.stderr().includes('update install failed: The signature verification failed\n'), app.stderr());
    // A round trip through the page proves the program is still up after the refusal.
    assert((await (await app.devtools()).evaluate('document.readyState')) === 'complete', 'the page is gone');
    assert(app.process.exitCode === null && app.process.signalCode === null, 'the program ended');
    assert(fingerprint(installed) === installedPrint, 'the installed folder changed');
  });

  served.archive = archive;
  downloads.length = 0;
  await scenario('newer version accepted: the folder is replaced and the new version starts', async (app, extra) => {
    await answerDialog(await waitForDialog('Update available'));
    await waitFor('the old version to exit', () => app.process.exitCode !== null || app.process.signalCode !== null, {
      timeoutMs: 60000,
    });
    assert(app.process.exitCode === 0, `exit status ${app.process.exitCode}: ${app.stderr()}`);
    assert(downloads.length === 1 && downloads[0] === 'application/octet-stream', `downloads: ${downloads}`);
    assert(sha256(readFileSync(join(installed, 'orvalis'))) === sha256(readFileSync(args.next)), 'not the new program');
    assert(fingerprint(installed) !== installedPrint, 'the folder was not replaced');
    assert(readdirSync(join(scratch, 'apps')).join() === 'Orvalis', 'left-overs beside the folder');

    const relaunched = await findWindow(60000);
    const pid = Number((await x11('xdotool', 'getwindowpid', relaunched.id)).trim());
    extra.push(pid);
    assert(readlinkSync(`/proc/${pid}/exe`) === join(installed, 'orvalis'), 'not started from the installed folder');
    // 1.1.0 is now the latest: the same manifest no longer offers an update.
    const devtools = await connectDevTools(app.port);
    try {
      const dialog = await pressCheckForUpdates(devtools, 'Check for updates');
      assert(!(await windowsNamed('Update available')).length, 'the new version was offered itself');
      await answerDialog(dialog);
    } finally {
      devtools.close();
    }
    assert(!app.stderr().includes('update install failed'), app.stderr());
  });
} finally {
  server.close();
  rmSync(scratch, { recursive: true, force: true });
}
if (failed) process.exitCode = 1;
