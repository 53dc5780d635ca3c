// Page layout as a person sees it: which regions a wide and a narrow window show, the side panels
// opening and closing, the licence view behind "#license" and the panel-styled time-range picker.
import { afterEach, describe, expect, it } from 'vitest';
import { openSession, type Session } from './harness';

// Page loads share two cores with the software renderer, so each case gets room to boot, and clicks do
// not wait for the element to hold still over two frames (a busy renderer can take seconds per frame).
const CASE_MS = 300_000;
const WIDE = 1280;
const NARROW = 700;

let session: Session | undefined;
afterEach(async () => {
  await session?.close();
  session = undefined;
});

/** Opens the page with the tour marked as seen and waits until the panels have been wired. */
async function openPage(width: number, hash = ''): Promise<Session> {
  const s = await openSession({ width, height: 800 });
  await s.page.addInitScript(() => localStorage.setItem('orvalis_onboarding_seen_v1', '1'));
  await s.page.goto(`${s.server.origin}/index.html${hash}`, { waitUntil: 'commit', timeout: 120_000 });
  await s.page.waitForFunction(() => (document.getElementById('feedSelectLabel')?.textContent ?? '') !== '', null, {
    timeout: 120_000,
    polling: 250,
  });
  return s;
}

const visible = (s: Session, selector: string) => s.page.locator(selector).isVisible();
const tap = (s: Session, selector: string) => s.page.click(selector, { force: true, timeout: 60_000 });
const parentId = (s: Session, id: string) =>
  s.page.evaluate((el) => document.getElementById(el)?.parentElement?.closest('[id]')?.id ?? null, id);

describe('wide window', () => {
  it(
    'shows the docked regions, keeps the narrow furniture away and expands one side panel at a time',
    async () => {
      session = await openPage(WIDE);
      const s = session;
      for (const id of ['#legend', '#rightColumn', '#statsCard', '#toolboxPanel', '#playInfo', '#timeline', '#footer-hint']) {
        expect(await visible(s, id), id).toBe(true);
      }
      for (const id of ['#settingsToggle', '#legendToggle', '#mobileOverlay', '#settingsCloseBtn']) {
        expect(await visible(s, id), id).toBe(false);
      }
      // The status line and the largest-event block live in the statistics card; the help text in its panel.
      expect(await parentId(s, 'status')).toBe('statsCard');
      expect(await parentId(s, 'statMax')).toBe('statsCard');
      expect(await parentId(s, 'helpBody')).toBe('helpPanel');
      // The timeline sits on the footer and the card is docked 16 px above the timeline.
      const gap = await s.page.evaluate(() => {
        const timeline = document.getElementById('timeline')!.getBoundingClientRect();
        const card = document.getElementById('statsCard')!.getBoundingClientRect();
        const footer = document.getElementById('siteFooter')!.getBoundingClientRect();
        return { card: Math.round(timeline.top - card.bottom) + 0, footer: Math.round(footer.top - timeline.bottom) + 0 };
      });
      expect(gap).toEqual({ card: 16, footer: 0 });

      const expanded = () =>
        s.page.evaluate(() =>
          ['aboutPanel', 'settingsPanel', 'layersPanel', 'helpPanel'].filter(
            (id) => !document.getElementById(id)!.classList.contains('collapsed'),
          ),
        );
      expect(await expanded()).toEqual([]);
      expect(await visible(s, '#magFilterMin')).toBe(false);
      await tap(s, '#settingsPanel .settings-header');
      expect(await expanded()).toEqual(['settingsPanel']);
      expect(await visible(s, '#magFilterMin')).toBe(true);
      await tap(s, '#layersPanel .panel-collapse');
      expect(await expanded()).toEqual(['layersPanel']);
      await tap(s, '#layersPanel .layers-header h2');
      expect(await expanded()).toEqual([]);
      expect(s.consoleLines.filter((l) => l.startsWith('pageerror'))).toEqual([]);
    },
    CASE_MS,
  );

  it(
    'the time-range picker opens upward, picks with the mouse and the keyboard, and fires only on a change',
    async () => {
      session = await openPage(WIDE);
      const { page } = session;
      await page.evaluate(() => {
        const w = window as unknown as { feedChanges: string[] };
        w.feedChanges = [];
        document.getElementById('feedSelect')!.addEventListener('change', (e) => {
          w.feedChanges.push((e.target as HTMLSelectElement).value);
        });
      });
      const changes = () => page.evaluate(() => (window as unknown as { feedChanges: string[] }).feedChanges);
      const state = () =>
        page.evaluate(() => {
          const menu = document.getElementById('feedSelectMenu')!;
          const btn = document.getElementById('feedSelectBtn')!.getBoundingClientRect();
          return {
            open: !menu.hidden,
            above: menu.hidden ? null : menu.getBoundingClientRect().bottom <= btn.top,
            scrim: !document.getElementById('selectBackdrop')!.hidden,
            lifted: document.documentElement.classList.contains('select-open'),
            label: document.getElementById('feedSelectLabel')!.textContent,
            value: (document.getElementById('feedSelect') as HTMLSelectElement).value,
            selected: Array.from(menu.querySelectorAll('[aria-selected="true"]')).map((r) => r.textContent),
            active: menu.querySelector('.active')?.id ?? null,
            role: document.getElementById('feedSelectBtn')!.getAttribute('role'),
            pointsAt: document.getElementById('feedSelectBtn')!.getAttribute('aria-activedescendant'),
          };
        });

      expect(await state()).toMatchObject({ open: false, scrim: false, label: 'Last 7 days (all)', value: 'all_week', role: 'combobox', pointsAt: null });
      await tap(session!, '#feedSelectBtn');
      expect(await page.locator('#feedSelectMenu [role="option"]').count()).toBe(8);
      expect(await state()).toMatchObject({
        open: true,
        above: true,
        scrim: true,
        lifted: true,
        selected: ['Last 7 days (all)'],
        active: 'feedSelectOpt2',
        pointsAt: 'feedSelectOpt2',
      });
      await page.locator('#feedSelectOpt5').dispatchEvent('mousedown', { button: 0 });
      expect(await state()).toMatchObject({ open: false, scrim: false, lifted: false, value: 'all_month', label: 'Last 30 days (all)' });
      expect(await changes()).toEqual(['all_month']);

      // Keyboard: open, wrap from the first row to the last, choose it.
      await page.focus('#feedSelectBtn');
      await page.keyboard.press('ArrowDown');
      expect(await state()).toMatchObject({ open: true, active: 'feedSelectOpt5' });
      await page.keyboard.press('Home');
      await page.keyboard.press('ArrowUp');
      expect(await state()).toMatchObject({ active: 'feedSelectOpt7', pointsAt: 'feedSelectOpt7' });
      await page.keyboard.press('Enter');
      expect(await state()).toMatchObject({ open: false, value: 'significant_month', pointsAt: null });

      // The option already selected closes the menu without a change notification; so does a click outside.
      await tap(session!, '#feedSelectBtn');
      await page.locator('#feedSelectOpt7').dispatchEvent('mousedown', { button: 0 });
      await tap(session!, '#feedSelectBtn');
      await page.mouse.click(640, 300);
      expect(await state()).toMatchObject({ open: false, scrim: false });
      expect(await changes()).toEqual(['all_month', 'significant_month']);

      // The list-type menu floats outside its column: opened by mouse or by keyboard it sits under its button.
      const listMenuPlace = () =>
        page.evaluate(() => {
          const btn = document.getElementById('recentListSelectBtn')!.getBoundingClientRect();
          const menu = document.getElementById('recentListSelectMenu')!;
          const m = menu.getBoundingClientRect();
          return { open: !menu.hidden, dx: Math.round(m.left - btn.left), dy: Math.round(m.top - btn.bottom), narrower: m.width < innerWidth / 2 };
        });
      // Offline the list panel waits for quakes to list; show it as a loaded feed would.
      await page.evaluate(() => (document.getElementById('recentPanel')!.hidden = false));
      await page.focus('#recentListSelectBtn');
      await page.keyboard.press('ArrowDown');
      await expect.poll(listMenuPlace, { timeout: 60_000 }).toEqual({ open: true, dx: 0, dy: 6, narrower: true });
      await page.keyboard.press('Escape');
      await tap(session!, '#recentListSelectBtn');
      await expect.poll(listMenuPlace, { timeout: 60_000 }).toEqual({ open: true, dx: 0, dy: 6, narrower: true });
    },
    CASE_MS,
  );
});

describe('narrow window', () => {
  it(
    'dissolves the right column into toggled panels over an overlay and moves the shared blocks',
    async () => {
      session = await openPage(NARROW);
      const s = session;
      for (const id of ['#settingsToggle', '#layersToggle', '#aboutToggle', '#helpToggle', '#recentPanelToggle', '#timeline', '#playInfo']) {
        expect(await visible(s, id), id).toBe(true);
      }
      for (const id of ['#statsCard', '#helpPanel', '#footer-hint', '#settingsPanel', '#layersPanel', '#recentPanel']) {
        expect(await visible(s, id), id).toBe(false);
      }
      expect(await parentId(s, 'status')).toBe('legend');
      expect(await parentId(s, 'statMax')).toBe('playInfo');
      expect(await parentId(s, 'helpBody')).toBe('helpModalBody');
      // The legend shows at start and gives way to its button by itself.
      await s.page.waitForSelector('#legendToggle', { state: 'visible', timeout: 60_000 });
      expect(await visible(s, '#legend')).toBe(false);
      // Open, the legend takes the button's place; when it closes by itself, the button returns.
      await tap(s, '#legendToggle');
      // Watched in the page as it happens: on a busy machine a round trip of the test can outlast the open legend.
      await s.page.waitForFunction(
        () => {
          const shown = (id: string) => {
            const el = document.getElementById(id);
            return !!el && el.getClientRects().length > 0 && getComputedStyle(el).visibility !== 'hidden';
          };
          return shown('legend') && !shown('legendToggle');
        },
        null,
        { timeout: 60_000, polling: 'raf' },
      );
      await expect.poll(() => visible(s, '#legendToggle'), { timeout: 60_000 }).toBe(true);

      await tap(s, '#settingsToggle');
      expect(await visible(s, '#settingsPanel')).toBe(true);
      expect(await visible(s, '#magFilterMin')).toBe(true);
      expect(await visible(s, '#mobileOverlay')).toBe(true);
      // Opening another panel closes the first; the overlay closes what is open.
      await tap(s, '#layersToggle');
      expect(await visible(s, '#settingsPanel')).toBe(false);
      expect(await visible(s, '#layersPanel')).toBe(true);
      await s.page.mouse.click(20, 780);
      expect(await visible(s, '#layersPanel')).toBe(false);
      expect(await visible(s, '#mobileOverlay')).toBe(false);

      await tap(s, '#helpToggle');
      expect(await visible(s, '#helpModal')).toBe(true);
      await s.page.keyboard.press('Escape');
      expect(await visible(s, '#helpModal')).toBe(false);
    },
    CASE_MS,
  );
});

describe('licence view', () => {
  it(
    'opens on "#license" in the interface language, switches tabs and leaves no fragment behind',
    async () => {
      session = await openPage(WIDE, '#license');
      const { page } = session;
      const view = () =>
        page.evaluate(() => ({
          open: document.getElementById('licenseModal')!.classList.contains('open'),
          hash: location.hash,
          title: document.getElementById('licenseModalTitle')!.textContent,
          shown: Array.from(document.querySelectorAll<HTMLElement>('.license-text'))
            .filter((p) => !p.hidden)
            .map((p) => p.id),
          tab: document.querySelector('.license-tab.active')?.getAttribute('data-license-lang') ?? null,
        }));
      expect(await view()).toMatchObject({ open: true, hash: '#license', shown: ['licenseTextEn'], tab: 'en' });
      expect((await view()).title).not.toBe('');

      await tap(session!, '.license-tab[data-license-lang="fr"]');
      expect(await view()).toMatchObject({ shown: ['licenseTextFr'], tab: 'fr' });
      await page.keyboard.press('Escape');
      expect(await view()).toMatchObject({ open: false, hash: '' });

      // Opened from the footer it adds one history entry; the browser's back step closes it again.
      await tap(session!, '#footerLicenseLink');
      expect(await view()).toMatchObject({ open: true, hash: '#license', shown: ['licenseTextEn'] });
      await page.goBack({ waitUntil: 'commit' });
      await expect.poll(() => view(), { timeout: 60_000 }).toMatchObject({ open: false, hash: '' });

      // The about panel's link sets the fragment, which opens the view; a click on the veil closes it.
      await tap(session!, '#aboutPanel .about-header');
      await tap(session!, '#aboutLicenseLink');
      await expect.poll(() => view(), { timeout: 60_000 }).toMatchObject({ open: true, hash: '#license' });
      await page.mouse.click(10, 400);
      await expect.poll(() => view(), { timeout: 60_000 }).toMatchObject({ open: false, hash: '' });
    },
    CASE_MS,
  );
});
