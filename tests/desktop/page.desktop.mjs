// The page inside the real host: boot console on screen, the bridge, link hand-off to the system opener
// (after a user's click only), the open-URL allow-list, the navigation guard, the app scheme's answers and
// the zoom hot-keys.
import { assert, findWindow, grab, runChecks, sleep, startApp, waitFor, x11 } from './harness.mjs';

const app = await startApp(process.argv[2]);
const window = await findWindow();
const page = await app.devtools();
// The boot console normally leaves as soon as its data steps finish, within a second or two offline.
// To look at it on a loaded machine, where the screen can trail the document by many seconds, the test
// holds it: after a reload, a step of its own stays open from the data phase on, and the 20 s safety
// timer is stretched to 5 minutes.
await page.send('Page.enable');
await page.send('Page.addScriptToEvaluateOnNewDocument', {
  source: `(() => {
    const setTimeoutOriginal = window.setTimeout;
    window.setTimeout = function (handler, delay, ...args) {
      return setTimeoutOriginal.call(this, handler, delay === 20000 ? 300000 : delay, ...args);
    };
    let logger;
    Object.defineProperty(window, '__boot', {
      configurable: true,
      get: () => logger,
      set(value) {
        logger = value;
        const phase = value.phase.bind(value);
        value.phase = (name) => {
          phase(name);
          if (name === 'data') value.step('desktop test hold');
        };
      },
    });
  })()`,
});

const opened = (url) => app.opened().includes(url);

/**
 * Puts the element `make` (page script returning it) on top of the page and clicks it with the real pointer:
 * X events, which the host counts as the user's action, unlike a script's click. The element stays until
 * `removeClickPad()`.
 */
async function clickOnTop(make) {
  await page.evaluate(`(() => {
    const pad = (${make})();
    pad.id = 'clickPad';
    pad.style.cssText = 'display:block;position:fixed;left:0;top:0;width:400px;height:400px;z-index:100000;background:#102030';
    document.body.appendChild(pad);
  })()`);
  await x11('xdotool', 'windowfocus', '--sync', window.id);
  await x11('xdotool', 'mousemove', String(window.x + 200), String(window.y + 200), 'click', '1');
}

const removeClickPad = () => page.evaluate(`document.getElementById('clickPad')?.remove()`);

/** A link to `href` opening a new window, as page script for clickOnTop. */
const blankLink = (href) => `() => {
  const a = document.createElement('a');
  a.href = ${JSON.stringify(href)};
  a.target = '_blank';
  a.textContent = 'link';
  return a;
}`;

/** A button running `script` when clicked, as page script for clickOnTop. */
const button = (script) => `() => {
  const b = document.createElement('button');
  b.addEventListener('click', () => { ${script} });
  return b;
}`;

const CONSOLE_RECT = `(() => {
  const box = document.getElementById('bootTerminal');
  if (!box || box.classList.contains('boot-leaving')) return null;
  if (!document.getElementById('bootLines')?.textContent.includes('three.js r128')) return null;
  const r = box.getBoundingClientRect();
  return { x: Math.round(r.x), y: Math.round(r.y), width: Math.round(r.width), height: Math.round(r.height) };
})()`;

// Painting trails the document on a loaded machine, so the screen is checked for as long as the console is
// in the page (phase lines and cursors #4fd1ff, step lines #8fa3b8); a console that left before it was
// seen painted earns another reload.
async function bootConsoleOnScreen() {
  let seen = 'nothing';
  for (let attempt = 1; attempt <= 3; attempt++) {
    await page.send('Page.reload');
    const rect = await waitFor('the boot console', () => page.evaluate(CONSOLE_RECT));
    assert(Math.abs(rect.x + rect.width / 2 - window.width / 2) <= 2 && rect.y === 70, JSON.stringify(rect));
    while (await page.evaluate(CONSOLE_RECT)) {
      const shot = await grab({ x: window.x + rect.x, y: window.y + rect.y, width: rect.width, height: rect.height });
      const cyan = shot.count((r, g, b) => Math.abs(r - 79) < 40 && Math.abs(g - 209) < 40 && b > 215);
      const grey = shot.count((r, g, b) => Math.abs(r - 143) < 30 && Math.abs(g - 163) < 30 && Math.abs(b - 184) < 30);
      if (cyan > 20 && grey > 50) return;
      seen = `attempt ${attempt}: cyan ${cyan}, grey ${grey}`;
      await sleep(300);
    }
  }
  throw new Error(`the boot console never showed on screen (last: ${seen})`);
}

await runChecks(app, [
  [
    'boot console is on screen near the top centre',
    async () => {
      try {
        await bootConsoleOnScreen();
      } finally {
        await waitFor('the page to finish loading', () => page.evaluate('document.readyState === "complete"'));
      }
    },
  ],
  [
    'the bridge is installed before the page scripts run',
    async () => {
      const state = await page.evaluate(`({
        invoke: typeof window.orvalisHost?.invoke,
        openUrl: typeof window.orvalisHost?.openUrl,
        updateRowShown: document.getElementById('rowUpdateCheck')?.hidden === false,
        channelGlobal: typeof window.QWebChannel,
      })`);
      assert(state.invoke === 'function' && state.openUrl === 'function', JSON.stringify(state));
      assert(state.updateRowShown, 'the end scripts did not see the bridge: update row hidden');
      assert(state.channelGlobal === 'undefined', 'the web channel client leaked into the page globals');
    },
  ],
  [
    'unlisted commands are rejected with their name',
    async () => {
      const outcomes = await page.evaluate(`Promise.all(['delete_everything', 'check_update'].map((name) =>
        window.orvalisHost.invoke(name, { force: true }).then(() => 'resolved', (err) => err.message)))`);
      assert(
        outcomes[0] === 'unknown command: delete_everything' && outcomes[1] === 'unknown command: check_update',
        JSON.stringify(outcomes),
      );
    },
  ],
  [
    'a clicked web link with target=_blank goes to the system opener and the view stays',
    async () => {
      await clickOnTop(blankLink('https://example.org/x'));
      await waitFor('xdg-open to receive the link', () => opened('https://example.org/x'), { timeoutMs: 20000 });
      await removeClickPad();
      assert((await page.evaluate('location.href')) === 'orvalis://app/index.html', 'the view navigated');
    },
  ],
  [
    "the host's own interceptor hands on a clicked mail link the page does not handle",
    async () => {
      await clickOnTop(blankLink('mailto:quakes@example.org'));
      await waitFor('xdg-open to receive the mail link', () => opened('mailto:quakes@example.org'), {
        timeoutMs: 20000,
      });
      await removeClickPad();
    },
  ],
  [
    'a script cannot open addresses without a user action, nor more than one per action',
    async () => {
      const refused = (url) => app.stderr().includes(`refused to open address without a user action: ${url}\n`);
      await page.evaluate(`window.orvalisHost.openUrl('https://example.org/unasked')`);
      await waitFor('the refusal', () => refused('https://example.org/unasked'), { timeoutMs: 20000 });
      await clickOnTop(button(`for (let i = 0; i < 5; i++) window.orvalisHost.openUrl('https://example.org/loop' + i);`));
      await waitFor('the first address', () => opened('https://example.org/loop0'), { timeoutMs: 20000 });
      await waitFor('the other four to be refused', () => refused('https://example.org/loop4'), { timeoutMs: 20000 });
      await removeClickPad();
      const handed = app.opened().filter((url) => /loop|unasked/.test(url));
      assert(handed.join() === 'https://example.org/loop0', `handed to the system: ${handed.join(', ')}`);
    },
  ],
  [
    'open-URL refuses addresses outside http, https, mailto and tel',
    async () => {
      // A web address sent after them proves the refused ones have been processed; the refused ones do not
      // use up the click.
      await clickOnTop(button(`
        ['file:///etc/passwd', 'javascript:alert(1)', 'orvalis://app/index.html', 'smb://host/share']
          .forEach((url) => window.orvalisHost.openUrl(url));
        window.orvalisHost.openUrl('https://example.org/after');`));
      await waitFor('the marker address', () => opened('https://example.org/after'), { timeoutMs: 20000 });
      await removeClickPad();
      const leaked = app.opened().filter((url) => !url.startsWith('https://example.org/') && !url.startsWith('mailto:'));
      assert(leaked.length === 0, `handed to the system: ${leaked.join(', ')}`);
      assert(app.stderr().includes('refused to open address: file:///etc/passwd'), 'refusal not logged');
    },
  ],
  [
    'navigation away from the app never leaves the view',
    async () => {
      // The engine reports a script's location change as a link navigation: a web address goes to the
      // system browser right after a user's action, anything else is cancelled. Forms and script-opened
      // windows are cancelled.
      await clickOnTop(button(`location.href = 'https://example.org/away';`));
      await waitFor('the web address to reach the system browser', () => opened('https://example.org/away'), {
        timeoutMs: 20000,
      });
      await removeClickPad();
      await page.evaluate(`(() => {
        location.href = 'https://example.org/unclicked';
        setTimeout(() => { location.href = 'orvalis://elsewhere/index.html'; }, 200);
        setTimeout(() => {
          const form = document.createElement('form');
          form.action = 'https://example.org/form';
          document.body.appendChild(form);
          form.submit();
          form.remove();
        }, 400);
        setTimeout(() => window.open('https://example.org/popup'), 600);
      })()`);
      await waitFor('the script window to be refused', () => app.stderr().includes('blocked new window'), {
        timeoutMs: 20000,
      });
      assert((await page.evaluate('location.href')) === 'orvalis://app/index.html', 'the view left the app');
      const leaked = app.opened().filter((url) => /unclicked|elsewhere|form|popup/.test(url));
      assert(leaked.length === 0, `handed to the system: ${leaked.join(', ')}`);
      // The page policy (form-action 'none') refuses the form before the host sees it.
      for (const line of [
        'refused to open address without a user action: https://example.org/unclicked',
        'blocked navigation: orvalis://elsewhere/index.html',
      ])
        assert(app.stderr().includes(line), `not logged: ${line}`);
    },
  ],
  [
    'the app scheme serves table files and answers unknown paths with an error',
    async () => {
      const answers = await page.evaluate(`Promise.all(['LICENSE', 'data/no-such-file.bin'].map((path) =>
        new Promise((done) => {
          const xhr = new XMLHttpRequest();
          xhr.open('GET', path);
          xhr.onload = () => done({ status: xhr.status, type: xhr.getResponseHeader('content-type'), size: xhr.responseText.length });
          xhr.onerror = () => done({ error: true });
          xhr.send();
        })))`);
      assert(answers[0].status === 200 && answers[0].size > 100, JSON.stringify(answers[0]));
      assert(answers[1].error === true, JSON.stringify(answers[1]));
    },
  ],
  [
    'Ctrl + wheel and Ctrl + plus do not zoom the page',
    async () => {
      // A bare element on top, so that no handler of the viewer's own (the globe's wheel zoom) takes the
      // events first: only the host's guard stands between them and the engine's page zoom.
      await page.evaluate(`(() => {
        const pad = document.createElement('div');
        pad.id = 'zoomPad';
        pad.style.cssText = 'position:fixed;left:0;top:0;width:400px;height:400px;z-index:100000;background:#102030';
        document.body.appendChild(pad);
        window.__zoomSentinel = false;
        window.addEventListener('keydown', (e) => { if (e.key === 'F9') window.__zoomSentinel = true; });
      })()`);
      const before = await page.evaluate('window.devicePixelRatio');
      await x11('xdotool', 'windowfocus', '--sync', window.id);
      await x11('xdotool', 'mousemove', String(window.x + 200), String(window.y + 200), 'click', '1');
      await x11('xdotool', 'keydown', 'ctrl', 'click', '4', 'click', '4', 'click', '4', 'keyup', 'ctrl');
      await x11('xdotool', 'key', 'ctrl+plus', 'ctrl+equal', 'ctrl+KP_Add');
      // A key sent after them reaches the page after any zoom they caused.
      await x11('xdotool', 'key', 'F9');
      await waitFor('the key sent after the zoom keys', () => page.evaluate('window.__zoomSentinel'), { timeoutMs: 20000 });
      // A zoom reaches the page as a resize, laid out before the next frames are drawn.
      await page.evaluate('new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)))');
      const after = await page.evaluate('window.devicePixelRatio');
      await page.evaluate(`document.getElementById('zoomPad').remove()`);
      assert(before === 1 && after === 1, `devicePixelRatio ${before} -> ${after}`);
    },
  ],
]);
