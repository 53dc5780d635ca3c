// The page's end scripts: they talk to the desktop host and run after the main script has been read,
// even when the main script stopped early (for example without the 3D engine).
import { BUILD_CONFIG } from './runtime/buildConfig';
import { hostBridge } from './runtime/hostBridge';
import { beaconBody, beaconPlatform } from './runtime/openCounter';
import { wireSupportPanel } from './ui/supportPanel';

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
  if (hint) hint.textContent = translate('update_current', { version: BUILD_CONFIG.appVersion });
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

function armOpenCounter(): void {
  const platform = beaconPlatform(location.protocol, navigator.userAgent);
  if (!platform || !BUILD_CONFIG.statsEndpoint || typeof navigator.sendBeacon !== 'function') return;
  const sendLater = (): void => {
    window.setTimeout(() => {
      try {
        navigator.sendBeacon(BUILD_CONFIG.statsEndpoint, beaconBody(platform, document.documentElement.lang, BUILD_CONFIG.appVersion));
      } catch {
        // A refused beacon changes nothing for the user.
      }
    }, BEACON_DELAY_MS);
  };
  // This script runs after the vendor libraries, which the page adds late; the load event may be past.
  if (document.readyState === 'complete') sendLater();
  else window.addEventListener('load', sendLater);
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
wireSupportPanel();
