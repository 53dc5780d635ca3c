import { afterEach, describe, expect, it } from 'vitest';
import { tooltipHtmlFor } from './tooltip';
import { setCurrentLang } from '../runtime/translate';

afterEach(() => setCurrentLang('en'));

function parts(html: string): { mag: string; place: string; meta: string } {
  const m = /^<div class="t-mag">(.*?)<\/div><div class="t-place">(.*?)<\/div><div class="t-meta">(.*?)<\/div>$/.exec(html);
  if (!m) throw new Error('unexpected tooltip shape: ' + html);
  return { mag: m[1], place: m[2], meta: m[3] };
}

describe('tooltipHtmlFor', () => {
  it('shows magnitude, place, depth and the local time in the UI locale', () => {
    const time = Date.UTC(2024, 0, 1, 7, 10, 9);
    const p = parts(tooltipHtmlFor({ mag: 7.46, depth: 10, place: 'Noto Peninsula, Japan', time }));
    expect(p.mag).toBe('M 7.5');
    expect(p.place).toBe('Noto Peninsula, Japan');
    expect(p.meta).toBe(`Depth: 10.0 km<br>${new Date(time).toLocaleString('en-US')}`);
  });

  it('escapes hostile place text so it cannot become markup', () => {
    const p = parts(tooltipHtmlFor({ mag: 5, depth: 1, place: '<img src=x onerror="alert(1)">&\'', time: 1 }));
    expect(p.place).toBe('&lt;img src=x onerror=&quot;alert(1)&quot;&gt;&amp;&#39;');
    expect(p.place).not.toContain('<');
  });

  it.each([
    ['missing everything', {}, 'M —', 'Unknown location', 'Depth: — km<br>—'],
    ['empty place and zero time', { mag: 0, depth: 0, place: '', time: 0 }, 'M 0.0', 'Unknown location', 'Depth: 0.0 km<br>—'],
    ['non-finite values', { mag: NaN, depth: null, place: null, time: null }, 'M —', 'Unknown location', 'Depth: — km<br>—'],
  ])('fills gaps: %s', (_label, rec, mag, place, meta) => {
    const p = parts(tooltipHtmlFor(rec));
    expect([p.mag, p.place, p.meta]).toEqual([mag, place, meta]);
  });

  it('uses the current language for labels and dates', () => {
    setCurrentLang('tr');
    const time = Date.UTC(2023, 1, 6, 1, 17);
    const p = parts(tooltipHtmlFor({ mag: 7.8, depth: 17.9, place: '', time }));
    expect(p.place).not.toBe('Unknown location');
    expect(p.meta).toContain(new Date(time).toLocaleString('tr-TR'));
  });
});
