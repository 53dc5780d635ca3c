// The page's end scripts: they talk to the desktop host and run after the main script has been read,
// even when the main script stopped early (for example without the 3D engine).
import { BUILD_CONFIG } from './runtime/buildConfig';
import { hostBridge } from './runtime/hostBridge';

export const APP_VERSION = '1.0.0';
const APP_SCHEME = 'orvalis:';
const BEACON_DELAY_MS = 1500;

function translate(key: string, vars?: Record<string, string | number>): string {
  return window.__appT ? window.__appT(key, vars) : key;
}

function wireUpdateRow(): void {
  const bridge = hostBridge();
  const row = document.getElementById('rowUpdateCheck');
  if (!bridge || !row) return;
  row.hidden = false;
  row.style.removeProperty('display');
  const hint = document.getElementById('appVersionHint');
  if (hint) hint.textContent = translate('update_current', { version: APP_VERSION });
  const button = document.getElementById('updateCheckBtn') as HTMLButtonElement | null;
  button?.addEventListener('click', async () => {
    button.disabled = true;
    try {
      await bridge.invoke('check_update_manual');
    } catch (err) {
      console.warn('Update check failed', err);
    } finally {
      button.disabled = false;
    }
  });
}

/** The platform the usage beacon reports, or null when the page is not served by the desktop host. */
export function beaconPlatform(protocol: string, userAgent: string): string | null {
  if (protocol !== APP_SCHEME) return null;
  return userAgent.includes('Windows') ? 'windows' : 'macos';
}

export function beaconBody(platform: string, documentLang: string): string {
  const lang = documentLang.slice(0, 2) || 'xx';
  return JSON.stringify({ app: 'Orvalis', event: 'open', platform, lang, v: APP_VERSION });
}

function armOpenCounter(): void {
  const platform = beaconPlatform(location.protocol, navigator.userAgent);
  if (!platform || !BUILD_CONFIG.statsEndpoint || typeof navigator.sendBeacon !== 'function') return;
  window.addEventListener('load', () => {
    window.setTimeout(() => {
      try {
        navigator.sendBeacon(BUILD_CONFIG.statsEndpoint, beaconBody(platform, document.documentElement.lang));
      } catch {
        // A refused beacon changes nothing for the user.
      }
    }, BEACON_DELAY_MS);
  });
}

// Every web link of the page opens in the system browser; the viewer stays where it was.
function wireExternalLinks(): void {
  document.addEventListener('click', (event) => {
    const bridge = hostBridge();
    const target = event.target instanceof Element ? event.target : null;
    const anchor = target?.closest('a');
    if (!bridge || !anchor || !anchor.getAttribute('href')?.startsWith('http')) return;
    event.preventDefault();
    bridge.openUrl(anchor.href);
  });
}

wireUpdateRow();
armOpenCounter();
wireExternalLinks();
