import { afterEach, describe, expect, it } from 'vitest';
import { setCurrentLang } from '../runtime/translate';
import { coordinateText, tooltipHtmlForVolcano, yearText, type DormantVolcanoInfo } from './volcanoInfo';

const ETNA: DormantVolcanoInfo = {
  active: false,
  name: 'Etna',
  lat: 37.748,
  lon: 14.999,
  country: 'Italy',
  type: 'Stratovolcano',
  lastEruption: 2023,
};

/** The box as a reader sees it: line breaks as new lines, markup gone, entities read. */
function reading(html: string): string {
  return html
    .replace(/<br>/g, '\n')
    .replace(/<\/div>/g, '\n')
    .replace(/<[^>]+>/g, '')
    .replace(/&lt;/g, '<')
    .replace(/&gt;/g, '>')
    .replace(/&quot;/g, '"')
    .replace(/&#39;/g, "'")
    .replace(/&amp;/g, '&')
    .trim();
}

afterEach(() => {
  setCurrentLang('en');
});

describe('volcano info box', () => {
  it.each([
    ['the last eruption', {}, 'Last eruption: 2023'],
    ['a last eruption BCE', { lastEruption: -1500 }, 'Last eruption: 1500 BCE'],
    ['no recorded eruption', { lastEruption: null }, 'No recorded eruption'],
    ['an eruption BCE without VEI', { eruptionYear: -141, vei: null, deaths: 40 }, 'Eruption: 141 BCE\nDeaths: 40'],
    ['an eruption with VEI 0 and no deaths', { eruptionYear: 1944, vei: 0, deaths: 0 }, 'Eruption: 1944\nVEI 0'],
    ['an eruption with deaths to group', { eruptionYear: 1815, vei: 7, deaths: 60000 }, 'Eruption: 1815\nVEI 7\nDeaths: 60,000'],
  ])('describes a dormant volcano with %s', (_name, extra, last) => {
    const text = reading(tooltipHtmlForVolcano({ ...ETNA, ...extra }));
    expect(text).toBe(`▲ Volcano\nEtna\nItaly · Stratovolcano\n37.748°N, 14.999°E\n${last}`);
  });

  it('leaves out what the catalogue lacks', () => {
    const text = reading(tooltipHtmlForVolcano({ ...ETNA, country: null, type: null, lat: -15.79, lon: -71.86 }));
    expect(text).toBe('▲ Volcano\nEtna\n15.79°S, 71.86°W\nLast eruption: 2023');
  });

  it('describes an active volcano with its report date and a web source only', () => {
    const active = { active: true as const, name: 'Etna Volcano, Italy', lat: 37.73, lon: 15, date: Date.UTC(2025, 1, 11, 12), link: 'https://volcano.si.edu/volcano.cfm?vn=211060&a=1' };
    const html = tooltipHtmlForVolcano(active);
    expect(reading(html)).toMatch(/^▲ Active Volcano\nEtna Volcano, Italy\n37\.73°N, 15°E\n2\/11\/2025, \d+:00:00 [AP]M\nSource$/);
    expect(html).toContain('href="https://volcano.si.edu/volcano.cfm?vn=211060&amp;a=1"');
    expect(reading(tooltipHtmlForVolcano({ ...active, date: null, link: 'javascript:alert(1)' }))).toBe(
      '▲ Active Volcano\nEtna Volcano, Italy\n37.73°N, 15°E\n—',
    );
  });

  it('shows names from the feed as text', () => {
    const html = tooltipHtmlForVolcano({ ...ETNA, name: '<img src=x onerror=alert(1)>', country: 'A & B' });
    expect(html).not.toContain('<img');
    expect(reading(html)).toContain('<img src=x onerror=alert(1)>\nA & B · Stratovolcano');
  });

  it.each([
    // French groups with a narrow no-break space.
    ['fr', 'Volcan', 'Éruption : 141 av. J.-C.\nVictimes : 60\u202f000'],
    ['tr', 'Yanardağ', 'Püskürme: MÖ 141\nÖlü sayısı: 60.000'],
  ] as const)('groups digits and writes BCE in the interface language: %s', (lang, label, eruption) => {
    setCurrentLang(lang);
    const text = reading(tooltipHtmlForVolcano({ ...ETNA, eruptionYear: -141, vei: null, deaths: 60000 }));
    expect(text).toBe(`▲ ${label}\nEtna\nItaly · Stratovolcano\n37.748°N, 14.999°E\n${eruption}`);
  });
});

describe('coordinates and years', () => {
  it.each([
    [12.5, -0.25, '12.5°N, 0.25°W'],
    [0, 0, '0°N, 0°E'],
    [-38.143, 179.99, '38.143°S, 179.99°E'],
  ])('%f, %f reads %s', (lat, lon, expected) => {
    expect(coordinateText(lat, lon)).toBe(expected);
  });

  it.each([
    [-141, '141 BCE'],
    [79, '79'],
    [2023, '2023'],
  ])('year %i reads %s', (year, expected) => {
    expect(yearText(year)).toBe(expected);
  });
});
