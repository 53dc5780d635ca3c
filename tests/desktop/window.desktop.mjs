// The window itself: dark from the first frame, its size, position, title and minimum size.
import { assert, findWindow, grab, runChecks, sleep, startApp, waitFor, windowGeometry, x11 } from './harness.mjs';

const SCREEN = { width: 1920, height: 1080 };
const BACKGROUND = [5, 7, 13];

const app = await startApp(process.argv[2]);
const window = await findWindow();

// Frames from the moment the window is mapped, while the web engine is still starting.
const earlyFrames = [];
for (let i = 0; i < 6; i++) {
  earlyFrames.push(await grab(window));
  await sleep(100);
}

const nearBackground = (r, g, b) =>
  Math.abs(r - BACKGROUND[0]) <= 3 && Math.abs(g - BACKGROUND[1]) <= 3 && Math.abs(b - BACKGROUND[2]) <= 3;
const whitish = (r, g, b) => r >= 235 && g >= 235 && b >= 235;

await runChecks(app, [
  [
    'opens at 1440x900, centred on the screen',
    async () => {
      assert(window.width === 1440 && window.height === 900, `size ${window.width}x${window.height}`);
      const left = (SCREEN.width - 1440) / 2;
      const top = (SCREEN.height - 900) / 2;
      assert(Math.abs(window.x - left) <= 2 && Math.abs(window.y - top) <= 2, `position ${window.x},${window.y}`);
    },
  ],
  [
    'title is "Orvalis"',
    async () => {
      const title = (await x11('xdotool', 'getwindowname', window.id)).trim();
      assert(title === 'Orvalis', `title "${title}"`);
    },
  ],
  [
    'dark #05070d before the page paints, never white',
    async () => {
      const total = window.width * window.height;
      // The very first frame may still be the X server's unpainted black; the window's own colour follows.
      const dark = earlyFrames.slice(0, 3).map((frame) => frame.count(nearBackground));
      assert(
        dark.some((n) => n > total * 0.9),
        `early frames show the background colour on only ${dark.join(', ')} of ${total} pixels`,
      );
      earlyFrames.forEach((frame, i) => {
        const white = frame.count(whitish);
        assert(white < total * 0.01, `frame ${i}: ${white} white pixels`);
      });
    },
  ],
  [
    'cannot be made smaller than 900x600, and stays resizable',
    async () => {
      // The window answers a request it must refuse by keeping (or taking back) its minimum size; either way the
      // size it settles at is read, never a size caught on a clock.
      const before = await windowGeometry(window.id);
      await x11('xdotool', 'windowsize', window.id, '500', '400');
      let small = before;
      await waitFor('the resize to reach the window', async () => {
        small = await windowGeometry(window.id);
        return small.width !== before.width || small.height !== before.height;
      }, { timeoutMs: 20000 });
      await waitFor('the window to hold its minimum size', async () => {
        small = await windowGeometry(window.id);
        return small.width >= 900 && small.height >= 600;
      }, { timeoutMs: 20000 }).catch(() => assert(false, `resized to ${small.width}x${small.height}`));
      await x11('xdotool', 'windowsize', window.id, '1000', '700');
      let larger = small;
      await waitFor('the window to take the larger size', async () => {
        larger = await windowGeometry(window.id);
        return larger.width === 1000 && larger.height === 700;
      }, { timeoutMs: 20000 }).catch(() => assert(false, `resized to ${larger.width}x${larger.height}`));
    },
  ],
  [
    'WM hints carry the minimum size for the window manager',
    async () => {
      const hints = await x11('xprop', '-id', window.id, 'WM_NORMAL_HINTS');
      assert(/minimum size: 900 by 600/.test(hints), hints);
    },
  ],
]);
