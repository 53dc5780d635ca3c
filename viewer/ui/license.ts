// The licence view: a modal with the program's terms in eight languages, open exactly while the address
// fragment is "#license". Its own texts follow the chosen tab, not the interface language.
import { getCurrentLang, I18N, setRichText } from './i18n';

const LICENSE_HASH = '#license';
const DEFAULT_LICENSE_LANG = 'en';

/**
 * True while the open view's "#license" entry was added by this page (a push or an in-page fragment
 * change), so closing can step back over it instead of leaving a dead entry in the history.
 */
let _entryIsOurs = false;
let _wired = false;

function modal(): HTMLElement | null {
  return document.getElementById('licenseModal');
}

/** A row of the translation table in a given language, English when that language lacks it. */
function licenseText(lang: string, key: string): string {
  const table = I18N as Readonly<Record<string, Readonly<Record<string, unknown>> | undefined>>;
  const value = table[lang]?.[key] ?? table.en?.[key];
  return typeof value === 'string' ? value : '';
}

function panelIdFor(lang: string): string {
  return `licenseText${lang.charAt(0).toUpperCase()}${lang.slice(1)}`;
}

export function setLicenseLang(lang: string): void {
  const view = modal();
  if (!view) return;
  view.setAttribute('lang', lang);
  const setText = (id: string, key: string): void => {
    const el = document.getElementById(id);
    if (el) el.textContent = licenseText(lang, key);
  };
  setText('licenseModalTitle', 'license_title');
  setText('licenseAuthoritative', 'license_authoritative');
  setText('licenseContact', 'license_contact');
  const summary = document.getElementById('licenseSummary');
  if (summary) setRichText(summary, licenseText(lang, 'license_summary'));
  const shownId = panelIdFor(lang);
  view.querySelectorAll<HTMLElement>('.license-text').forEach((panel) => {
    panel.hidden = panel.id !== shownId;
  });
  view.querySelectorAll<HTMLElement>('.license-tab').forEach((tab) => {
    const active = tab.dataset.licenseLang === lang;
    tab.classList.toggle('active', active);
    tab.setAttribute('aria-selected', String(active));
  });
}

export function isLicenseOpen(): boolean {
  return !!modal()?.classList.contains('open');
}

export function openLicense(): void {
  const view = modal();
  if (!view) return;
  const current = getCurrentLang();
  setLicenseLang(document.getElementById(panelIdFor(current)) ? current : DEFAULT_LICENSE_LANG);
  view.classList.add('open');
  const scroller = view.querySelector('.modal-body');
  if (scroller) scroller.scrollTop = 0;
  if (location.hash !== LICENSE_HASH) {
    history.pushState(null, '', LICENSE_HASH);
    _entryIsOurs = true;
  }
  view.querySelector<HTMLElement>('#licenseCloseBtn')?.focus();
}

export function closeLicense(): void {
  const view = modal();
  if (!view || !view.classList.contains('open')) return;
  view.classList.remove('open');
  if (location.hash !== LICENSE_HASH) return;
  if (_entryIsOurs) {
    // The entry before ours is this page without the fragment: stepping back removes ours for good.
    _entryIsOurs = false;
    history.back();
  } else {
    history.replaceState(null, '', location.pathname + location.search);
  }
}

export function wireLicenseModal(): void {
  const view = modal();
  if (!view || _wired) return;
  _wired = true;
  document.getElementById('footerLicenseLink')?.addEventListener('click', (event) => {
    event.preventDefault();
    openLicense();
  });
  document.getElementById('licenseCloseBtn')?.addEventListener('click', () => closeLicense());
  view.addEventListener('click', (event) => {
    if (event.target === view) closeLicense();
  });
  view.querySelectorAll<HTMLElement>('.license-tab').forEach((tab) => {
    tab.addEventListener('click', () => setLicenseLang(tab.dataset.licenseLang ?? DEFAULT_LICENSE_LANG));
  });
  window.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && isLicenseOpen()) closeLicense();
  });
  window.addEventListener('hashchange', () => {
    if (location.hash === LICENSE_HASH) {
      // An in-page link set the fragment, so the entry before it is this page without it.
      _entryIsOurs = true;
      openLicense();
    } else {
      _entryIsOurs = false;
      closeLicense();
    }
  });
  if (location.hash === LICENSE_HASH) {
    _entryIsOurs = false;
    openLicense();
  }
}
