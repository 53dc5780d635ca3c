import { describe, expect, it } from 'vitest';
import { beaconBody, beaconPlatform } from './openCounter';

describe('open counter', () => {
  it.each([
    ['orvalis:', 'Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0) QtWebEngine/6.5', 'macos'],
    ['orvalis:', 'Mozilla/5.0 (Windows NT 10.0; Win64; x64) QtWebEngine/6.5', 'windows'],
    ['orvalis:', 'Mozilla/5.0 (X11; Linux x86_64) QtWebEngine/6.4.2', 'macos'],
    ['https:', 'Mozilla/5.0 (Windows NT 10.0)', null],
    ['http:', 'Mozilla/5.0 (Macintosh)', null],
  ])('reports %s with %s as %s', (protocol, agent, expected) => {
    expect(beaconPlatform(protocol, agent)).toBe(expected);
  });

  it('sends its members in a fixed order with a two-letter language', () => {
    expect(beaconBody('macos', 'pt-BR', '1.2.0-rc.1')).toBe(
      '{"app":"Orvalis","event":"open","platform":"macos","lang":"pt","v":"1.2.0-rc.1"}',
    );
    expect(JSON.parse(beaconBody('windows', '', '1.2.0')).lang).toBe('xx');
  });
});
