// The page side of localisation: choosing the language at start, retranslating everything on screen
// in place, the language buttons, and the remembered choice.
import { isTourActive, renderTourStep } from '../camera/tour';
import { refreshAllListsLanguage } from './lists';
import { syncPanelSelect } from './listbox';
import { parseRichText, type RichNode } from './richText';
import { BUILD_CONFIG } from '../runtime/buildConfig';
import { getDayTrailLength } from '../runtime/settings';
import { retranslateStatus } from '../runtime/statusLine';
import { pickInitialLang, setCurrentLang, t, type Lang } from '../runtime/translate';
import { retranslateOnScreen } from '../time/onScreen';
import { retranslateTimeline } from '../time/timelineStrip';

export {
  LOCALE_MAP,
  SUPPORTED_LANGS,
  I18N,
  currentLocale,
  formatDayLabel,
  formatMonthSelectTitle,
  formatMonthYearLabel,
  formatWeekRangeLabel,
  getCurrentLang,
  monthLongLabel,
  monthShortLabel,
  t,
  type Lang,
  type TemplateVars,
} from '../runtime/translate';

export const LANG_STORAGE_KEY = 'quakeLang';

// The update controls are wired apart from the viewer's modules and reach the lookup through this hook.
window.__appT = (key, vars) => t(key, vars);

function readStoredLang(): string | null {
  try {
    return window.localStorage.getItem(LANG_STORAGE_KEY);
  } catch {
    return null;
  }
}

function storeLang(code: string): void {
  try {
    window.localStorage.setItem(LANG_STORAGE_KEY, code);
  } catch {
    // Storage switched off: the choice is simply not remembered.
  }
}

export function detectInitialLang(): Lang {
  return pickInitialLang(readStoredLang(), typeof navigator !== 'undefined' ? navigator.language : '');
}

function appendRichNodes(parent: Node, nodes: readonly RichNode[]): void {
  for (const node of nodes) {
    if (node.kind === 'text') {
      parent.appendChild(document.createTextNode(node.text));
    } else if (node.kind === 'br') {
      parent.appendChild(document.createElement('br'));
    } else if (node.kind === 'bold') {
      const b = document.createElement('b');
      appendRichNodes(b, node.children);
      parent.appendChild(b);
    } else if (node.href) {
      const a = document.createElement('a');
      a.href = node.href;
      if (!node.href.startsWith('#')) {
        a.target = '_blank';
        a.rel = 'noopener';
      }
      appendRichNodes(a, node.children);
      parent.appendChild(a);
    } else {
      appendRichNodes(parent, node.children);
    }
  }
}

/** Shows a translation row as rich text: its bold runs and links become elements, the rest text. */
export function setRichText(el: Element, source: string): void {
  el.textContent = '';
  appendRichNodes(el, parseRichText(source));
}

const TEXT_ATTRIBUTES: ReadonlyArray<[string, (el: HTMLElement, text: string) => void]> = [
  ['data-i18n', (el, text) => (el.textContent = text)],
  ['data-i18n-html', (el, text) => setRichText(el, text)],
  ['data-i18n-title', (el, text) => (el.title = text)],
  ['data-i18n-aria-label', (el, text) => el.setAttribute('aria-label', text)],
  ['data-i18n-placeholder', (el, text) => el.setAttribute('placeholder', text)],
];

function translateMarkedElements(): void {
  for (const [attribute, write] of TEXT_ATTRIBUTES) {
    document.querySelectorAll<HTMLElement>(`[${attribute}]`).forEach((el) => {
      const key = el.getAttribute(attribute);
      if (!key) return;
      const text: unknown = t(key);
      if (typeof text === 'string') write(el, text);
    });
  }
}

function syncLangButtons(code: string): void {
  document.querySelectorAll<HTMLElement>('.lang-btn').forEach((btn) => {
    const active = btn.dataset.lang === code;
    btn.classList.toggle('active', active);
    btn.style.display = active ? 'none' : '';
    btn.setAttribute('aria-pressed', String(active));
  });
}

/** The listboxes whose buttons and menu rows mirror option texts that were just translated. */
const TRANSLATED_SELECTS = ['feedSelect', 'yearSelect', 'recentListSelect'];

function writeTrailLengthValue(): void {
  const out = document.getElementById('trailLengthVal');
  if (out) out.textContent = `${getDayTrailLength()} ${t('unit_days')}`;
}

/** Makes `lang` current (English for a code the table lacks) and retranslates the page in place. */
/** The version line under the update button; the end scripts write it first, in the language of that moment. */
function writeVersionHint(): void {
  const hint = document.getElementById('appVersionHint');
  if (hint) hint.textContent = t('update_current', { version: BUILD_CONFIG.appVersion });
}

export function applyLanguage(lang: string): void {
  const code = setCurrentLang(lang);
  document.documentElement.lang = code;
  storeLang(code);
  document.title = t('title');
  translateMarkedElements();
  retranslateStatus();
  writeVersionHint();
  TRANSLATED_SELECTS.forEach(syncPanelSelect);
  refreshAllListsLanguage();
  writeTrailLengthValue();
  syncLangButtons(code);
  retranslateTimeline();
  retranslateOnScreen();
  // Title, text and the Next/Finish label of an open tour step follow the new language.
  if (isTourActive()) renderTourStep();
}

export function wireLangSwitcher(): void {
  document.querySelectorAll<HTMLElement>('.lang-btn').forEach((btn) => {
    btn.addEventListener('click', () => {
      applyLanguage(btn.dataset.lang ?? '');
    });
  });
}
