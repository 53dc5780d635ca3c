// Shared set-up for the desktop tests: the real executable on the Xvfb display the test runs under, a
// throw-away HOME, a recording stand-in for xdg-open first on PATH, and a small Chrome DevTools Protocol
// client (the web engine's remote debugging port) to look into the page.
import { spawn, execFile } from 'node:child_process';
import { chmodSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync, mkdirSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createRequire } from 'node:module';
import { promisify } from 'node:util';

// The WebSocket client bundled with playwright-core: Node 20 has no global one without a flag.
const { ws: WebSocket } = createRequire(import.meta.url)('playwright-core/lib/utilsBundle');

const run = promisify(execFile);

export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

export async function waitFor(what, probe, { timeoutMs = 120000, intervalMs = 200 } = {}) {
  const deadline = Date.now() + timeoutMs;
  let lastError;
  while (Date.now() < deadline) {
    try {
      const value = await probe();
      if (value) return value;
    } catch (err) {
      lastError = err;
    }
    await sleep(intervalMs);
  }
  throw new Error(`timed out waiting for ${what}${lastError ? ': ' + lastError.message : ''}`);
}

async function freePort() {
  const server = createServer();
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  const { port } = server.address();
  await new Promise((done) => server.close(done));
  return port;
}

export async function x11(command, ...args) {
  const { stdout } = await run(command, args, { timeout: 15000 });
  return stdout;
}

/** The top-level window titled `title`: its X id and geometry, once it is mapped with a real size. */
export async function findWindow(timeoutMs = 120000, title = 'Orvalis') {
  return waitFor(
    `the ${title} window`,
    async () => {
      const ids = (await x11('xdotool', 'search', '--onlyvisible', '--name', `^${title}$`)).trim().split(/\s+/);
      for (const id of ids.filter(Boolean)) {
        const geometry = await windowGeometry(id);
        if (geometry.width > 100 && geometry.height > 100) return { id, ...geometry };
      }
      return null;
    },
    { timeoutMs, intervalMs: 100 },
  );
}

export async function windowGeometry(id) {
  const info = await x11('xwininfo', '-id', id);
  const number = (label) => Number(new RegExp(`${label}:\\s+(-?\\d+)`).exec(info)[1]);
  return {
    x: number('Absolute upper-left X'),
    y: number('Absolute upper-left Y'),
    width: number('Width'),
    height: number('Height'),
  };
}

/** A screen rectangle as raw RGB pixels: { width, height, pixel(x, y) -> [r, g, b] }. */
export async function grab({ x, y, width, height }) {
  const { stdout } = await run(
    'import',
    ['-silent', '-window', 'root', '-crop', `${width}x${height}+${x}+${y}`, '+repage', '-depth', '8', 'rgb:-'],
    { encoding: 'buffer', maxBuffer: 64 * 1024 * 1024, timeout: 15000 },
  );
  return {
    width,
    height,
    pixel(px, py) {
      const i = (py * width + px) * 3;
      return [stdout[i], stdout[i + 1], stdout[i + 2]];
    },
    count(predicate) {
      let n = 0;
      for (let i = 0; i + 2 < stdout.length; i += 3) if (predicate(stdout[i], stdout[i + 1], stdout[i + 2])) n++;
      return n;
    },
  };
}

class DevTools {
  constructor(socket) {
    this.socket = socket;
    this.nextId = 1;
    this.pending = new Map();
    socket.addEventListener('message', (event) => {
      const message = JSON.parse(event.data);
      const call = this.pending.get(message.id);
      if (!call) return;
      this.pending.delete(message.id);
      if (message.error) call.reject(new Error(message.error.message));
      else call.resolve(message.result);
    });
  }

  send(method, params = {}) {
    const id = this.nextId++;
    this.socket.send(JSON.stringify({ id, method, params }));
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject }));
  }

  /** Evaluates an expression in the page (awaiting a returned promise) and gives back its JSON value. */
  async evaluate(expression) {
    const { result, exceptionDetails } = await this.send('Runtime.evaluate', {
      expression,
      awaitPromise: true,
      returnByValue: true,
    });
    if (exceptionDetails) throw new Error(exceptionDetails.exception?.description ?? exceptionDetails.text);
    return result.value;
  }

  close() {
    this.socket.close();
  }
}

/** Connects to the page whose address starts with `pagePrefix` on the web engine's remote debugging port. */
export async function connectDevTools(port, pagePrefix = 'orvalis://app/') {
  const target = await waitFor('the page on the remote debugging port', async () => {
    const list = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
    return list.find((t) => t.type === 'page' && t.url.startsWith(pagePrefix));
  });
  const socket = new WebSocket(target.webSocketDebuggerUrl);
  await new Promise((done, fail) => {
    socket.addEventListener('open', done, { once: true });
    socket.addEventListener('error', () => fail(new Error('devtools connection failed')), { once: true });
  });
  return new DevTools(socket);
}

/**
 * Starts build/orvalis (or another Qt WebEngine program, with `args`, whose page address starts with
 * `pagePrefix`). Returns { process, port, stderr(), opened(), devtools(), stop() }; `opened()` lists the
 * addresses the system opener received.
 */
export async function startApp(executable, { home, args = [], pagePrefix } = {}) {
  const scratch = mkdtempSync(join(tmpdir(), 'orvalis-desktop-'));
  const appHome = home ?? join(scratch, 'home');
  mkdirSync(appHome, { recursive: true });
  const bin = join(scratch, 'bin');
  mkdirSync(bin);
  const openedLog = join(scratch, 'opened.txt');
  writeFileSync(join(bin, 'xdg-open'), `#!/bin/sh\nprintf '%s\\n' "$1" >> '${openedLog}'\n`);
  chmodSync(join(bin, 'xdg-open'), 0o755);

  const port = await freePort();
  let stderr = '';
  let child;
  let exited;
  // The display xvfb-run made now and then refuses a client for a moment; an app that could not even open it
  // is started again, once, since nothing of it ran.
  let displayRetries = 1;
  const launch = () => {
    child = spawn(executable, args, {
      env: {
        ...process.env,
        HOME: appHome,
        XDG_CONFIG_HOME: join(appHome, '.config'),
        XDG_DATA_HOME: join(appHome, '.local/share'),
        XDG_CACHE_HOME: join(appHome, '.cache'),
        PATH: `${bin}:${process.env.PATH}`,
        QTWEBENGINE_DISABLE_SANDBOX: '1',
        QTWEBENGINE_CHROMIUM_FLAGS: '--ignore-gpu-blocklist',
        QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${port}`,
      },
      stdio: ['ignore', 'ignore', 'pipe'],
    });
    child.stderr.on('data', (chunk) => (stderr += chunk));
    exited = new Promise((done) =>
      child.on('exit', (code, signal) => {
        if (displayRetries > 0 && /could not connect to display/.test(stderr)) {
          displayRetries--;
          stderr += '--- display refused the app; started again ---\n';
          launch();
          exited.then(done);
          return;
        }
        done({ code, signal });
      }),
    );
  };
  launch();

  let devtools = null;
  return {
    get process() {
      return child;
    },
    get exited() {
      return exited;
    },
    stderr: () => stderr,
    opened: () => (existsSync(openedLog) ? readFileSync(openedLog, 'utf8').split('\n').filter(Boolean) : []),
    port,
    async devtools() {
      devtools ??= await connectDevTools(port, pagePrefix);
      return devtools;
    },
    async stop() {
      devtools?.close();
      if (child.exitCode === null && child.signalCode === null) {
        child.kill('SIGTERM');
        const timer = setTimeout(() => child.kill('SIGKILL'), 10000);
        await exited;
        clearTimeout(timer);
      }
      rmSync(scratch, { recursive: true, force: true });
    },
  };
}

/** Runs named checks in order, reports each, stops the app; a failure sets a non-zero exit status. */
export async function runChecks(app, checks) {
  let failed = 0;
  try {
    for (const [name, check] of checks) {
      try {
        await check();
        console.log(`ok   ${name}`);
      } catch (err) {
        failed++;
        console.log(`FAIL ${name}: ${err.stack ?? err}`);
      }
    }
  } finally {
    await app.stop();
  }
  if (failed) {
    console.log('--- application stderr ---\n' + app.stderr());
    process.exitCode = 1;
  }
}

export function assert(condition, message) {
  if (!condition) throw new Error(message);
}
