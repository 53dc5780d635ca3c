// The open counter's message: one anonymous "open" event per start, no cookie, no identifier.

const APP_SCHEME = 'orvalis:';

/** The platform the usage beacon reports, or null when the page is not served by the desktop host. */
export function beaconPlatform(protocol: string, userAgent: string): string | null {
  if (protocol !== APP_SCHEME) return null;
  return userAgent.includes('Windows') ? 'windows' : 'macos';
}

export function beaconBody(platform: string, documentLang: string, version: string): string {
  const lang = documentLang.slice(0, 2) || 'xx';
  return JSON.stringify({ app: 'Orvalis', event: 'open', platform, lang, v: version });
}
