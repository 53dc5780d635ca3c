import { afterEach, describe, expect, it } from 'vitest';
import { tideAt, tideHtmlFor } from './tide';
import { setCurrentLang } from '../runtime/translate';

afterEach(() => setCurrentLang('en'));

describe('tideAt', () => {
  it.each([
    // J2000.0 itself: waning crescent, weak neap-ish tide.
    ['2000-01-01 12:00 UTC', Date.UTC(2000, 0, 1, 12, 0), 7, 0.2285, 0.3147],
    // Full moon near perigee: strong.
    ['2000-01-21 04:40 UTC', Date.UTC(2000, 0, 21, 4, 40), 4, 1.0, 0.9614],
  ])('%s', (_label, ms, phase, illum, level) => {
    const tide = tideAt(ms);
    expect(tide.phaseIndex).toBe(phase);
    expect(tide.illum).toBeCloseTo(illum, 3);
    expect(tide.level).toBeCloseTo(level, 3);
  });

  it('stays within its ranges across a year of events', () => {
    for (let ms = Date.UTC(2023, 0, 1); ms < Date.UTC(2024, 0, 1); ms += 86400000 / 3) {
      const tide = tideAt(ms);
      expect(Number.isInteger(tide.phaseIndex) && tide.phaseIndex >= 0 && tide.phaseIndex <= 7).toBe(true);
      expect(tide.illum).toBeGreaterThanOrEqual(0);
      expect(tide.illum).toBeLessThanOrEqual(1);
      expect(tide.level).toBeGreaterThanOrEqual(0);
      expect(tide.level).toBeLessThanOrEqual(1);
    }
  });

  it('walks through all eight phases within one synodic month', () => {
    const seen = new Set<number>();
    for (let d = 0; d < 29.6; d += 0.25) seen.add(tideAt(Date.UTC(2000, 0, 6, 18) + d * 86400000).phaseIndex);
    expect([...seen].sort()).toEqual([0, 1, 2, 3, 4, 5, 6, 7]);
  });
});

describe('tideHtmlFor', () => {
  it('shows the phase glyph, name, illumination, bar and band', () => {
    const html = tideHtmlFor(Date.UTC(2000, 0, 1, 12, 0));
    expect(html).toContain('class="t-tide"');
    expect(html).toContain('Moon phase: 🌘 Waning crescent (23%)');
    expect(html).toContain('Tidal force:<progress class="tide-bar" max="100" value="31"></progress>weak');
    expect(html).toMatch(/title="[^"<>]+"/);
    expect(tideHtmlFor(Date.UTC(2000, 0, 21, 4, 40))).toContain('🌕 Full moon (100%)');
    expect(tideHtmlFor(Date.UTC(2000, 0, 21, 4, 40))).toContain('strong');
  });

  it('is empty for a quake without a time', () => {
    expect(tideHtmlFor(0)).toBe('');
    expect(tideHtmlFor(undefined)).toBe('');
    expect(tideHtmlFor(null)).toBe('');
  });

  it('follows the interface language', () => {
    setCurrentLang('tr');
    const html = tideHtmlFor(Date.UTC(2000, 0, 21, 4, 40));
    expect(html).not.toContain('Full moon');
    expect(html).toContain('🌕 Dolunay (100%)');
  });
});
