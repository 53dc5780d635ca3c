// The interface language: chosen from the system at first start, switched in place from the language
// buttons, remembered across reloads.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { openSession, type Session } from './harness';

let session: Session;
let page: Page;

beforeAll(async () => {
  session = await openSession({ locale: 'fr-FR' });
  page = session.page;
  await page.goto(`${session.server.origin}/index.html`, { timeout: 200_000 });
  // Offline, the default feed fails; its status is built in the language current at that moment.
  await page.waitForFunction(() => document.getElementById('status')?.textContent?.includes('⚠️'), undefined, {
    timeout: 120_000,
  });
}, 400_000);

afterAll(async () => {
  await session?.close();
});

const text = (selector: string) => page.locator(selector).first().textContent();
const visibleLangButtons = () =>
  page.$$eval('.lang-btn', (buttons) =>
    buttons.filter((b) => getComputedStyle(b).display !== 'none').map((b) => (b as HTMLElement).dataset.lang),
  );

async function chooseLanguage(code: string): Promise<void> {
  const header = page.locator('.settings-header');
  if ((await page.locator('#settingsPanel').getAttribute('class'))?.includes('collapsed')) await header.click();
  await page.locator(`.lang-btn[data-lang="${code}"]`).click();
}

describe('language', () => {
  it('starts in the system language and offers the seven others', async () => {
    expect(await page.evaluate(() => document.documentElement.lang)).toBe('fr');
    expect(await text('#status')).toBe('⚠️ Impossible de récupérer les données');
    expect(await text('.settings-header h2')).toBe('Réglages');
    expect(await visibleLangButtons()).toEqual(['tr', 'en', 'es', 'zh', 'hi', 'ru', 'pt']);
  });

  it('retranslates texts, tooltips, placeholders, rich text and the trail unit in place', async () => {
    await chooseLanguage('ru');
    // The status line keeps its message (the failed feed), now in Russian; so does the version line.
    expect(await text('#status')).toBe('⚠️ Не удалось получить данные');
    expect(await text('#appVersionHint')).toBe('Установленная версия: 1.0.0');
    expect(await page.locator('#toolZoomIn').getAttribute('title')).toBe('Приблизить');
    expect(await page.locator('#toolZoomIn').getAttribute('aria-label')).toBe('Приблизить');
    expect(await page.locator('#searchInput').getAttribute('placeholder')).toBe('Найдите страну или город');
    expect(await text('[data-i18n-html="help_li_drag"] b')).toBe('Перетаскивание');
    expect(await text('#trailLengthVal')).toBe('7 дн.');
    expect(await text('#feedSelectLabel')).toBe('Последние 7 дней (все)');
    expect(await page.title()).toBe('Orvalis');
    expect(await visibleLangButtons()).toEqual(['tr', 'en', 'es', 'zh', 'hi', 'pt', 'fr']);
  });

  it('shows the support rows in English where a language lacks them', async () => {
    await chooseLanguage('es');
    expect(await text('[data-i18n="support_cta"]')).toBe('Buy me a coffee');
    expect(await text('.settings-header h2')).toBe('Ajustes');
  });

  it('names the panel and list controls in the interface language, each with the panel it acts on or the value it shows', async () => {
    await chooseLanguage('fr');
    // Accessible names as a screen reader computes them; the narrow window's buttons are hidden in this one.
    const buttons = (name: string) => page.getByRole('button', { name, exact: true, includeHidden: true }).count();
    expect(await buttons('Replier ou déplier Réglages')).toBe(1);
    expect(await buttons('Replier ou déplier Couches')).toBe(1);
    expect(await buttons('Replier ou déplier À propos')).toBe(1);
    expect(await buttons('Fermer Réglages')).toBe(1);
    expect(await buttons('Fermer Couches')).toBe(1);
    expect(await buttons('Légende')).toBe(1);
    expect(await buttons('Couches')).toBe(1);
    // A list button's name holds the value it shows, after what it chooses.
    const comboboxes = (name: string) => page.getByRole('combobox', { name, exact: true, includeHidden: true }).count();
    expect(await comboboxes(`Année ${await text('#yearSelectLabel')}`)).toBe(1);
    expect(await comboboxes(`Liste ${await text('#recentListSelectLabel')}`)).toBe(1);
    expect(await page.locator('[aria-label="Daralt / Genişlet"], [aria-label="Kapat"], [aria-label="Lejant"], [aria-label="Katmanlar"]').count()).toBe(0);
  });

  it('remembers the choice across a reload', async () => {
    await chooseLanguage('zh');
    expect(await page.evaluate(() => localStorage.getItem('quakeLang'))).toBe('zh');
    await page.reload({ timeout: 200_000 });
    await page.waitForFunction(() => document.documentElement.lang === 'zh', undefined, { timeout: 120_000 });
    expect(await text('.settings-header h2')).toBe('设置');
    expect(await text('[data-i18n="tab_volcanoes"]')).toBe('活火山');
  }, 400_000);
});
