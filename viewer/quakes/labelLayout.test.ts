import { describe, expect, it } from 'vitest';
import { LabelPacker, labelLimit, rankByMagnitude, shortPlace } from './labelLayout';

describe('short place', () => {
  it.each([
    ['234 km SSW of Nikolski, Alaska', 'Nikolski, Alaska'],
    ['Gulf of California', 'California'],
    ['5 km N OF  Ridgecrest, CA ', 'Ridgecrest, CA'],
    ['Southern Alaska', 'Southern Alaska'],
    ['Offshore Oregon', 'Offshore Oregon'],
    ['Kermadec Islands region of', 'Kermadec Islands region of'],
    ['  Fiji region  ', 'Fiji region'],
    ['South Sandwich Islands region, Atlantic Ocean', 'South Sandwich Islands regi…'],
    ['Mid-Indian Ridge and the bar  of the world', 'the world'],
    ['Central East Pacific Rise and the long tail', 'Central East Pacific Rise a…'],
    ['Central East Pacific Rise   and more text', 'Central East Pacific Rise…'],
    ['', 'Unknown location'],
    [null, 'Unknown location'],
  ])('%j becomes %j', (place, expected) => {
    expect(shortPlace(place, 'Unknown location')).toBe(expected);
  });

  it('keeps 27 characters plus the ellipsis for a 40-character place', () => {
    const s = shortPlace('A'.repeat(40), '?');
    expect(s).toBe('A'.repeat(27) + '…');
  });
});

describe('label ranking and packing', () => {
  it('ranks by magnitude, keeping build order among equals', () => {
    const ranked = rankByMagnitude([
      { mag: 4.1, id: 'a' },
      { mag: 5.0, id: 'b' },
      { mag: 4.1, id: 'c' },
      { mag: 6.2, id: 'd' },
      { mag: 4.1, id: 'e' },
    ]);
    expect(ranked.map((r) => r.id).join('')).toBe('dbace');
  });

  it.each([
    [768, 8],
    [769, 22],
  ])('allows %s px windows %s labels', (width, limit) => {
    expect(labelLimit(width)).toBe(limit);
  });

  it.each([
    ['far apart', [100, 100], [300, 100], true],
    ['overlapping', [100, 100], [130, 105], false],
    // each box is 40 + 8 wide: centres 48 apart only touch
    ['touching sideways', [100, 100], [148, 100], true],
    ['one pixel closer', [100, 100], [147, 100], false],
    // 12 + 8 high: centres 20 apart touch vertically
    ['touching vertically', [100, 100], [100, 120], true],
    ['stacked too close', [100, 100], [110, 119], false],
  ])('packs two 40 × 12 labels %s', (_name, a, b, second) => {
    const packer = new LabelPacker(2);
    expect(packer.tryPlace(a[0], a[1], 40, 12)).toBe(true);
    expect(packer.tryPlace(b[0], b[1], 40, 12)).toBe(second);
    expect(packer.count).toBe(second ? 2 : 1);
  });

  it('tests later boxes against every kept box, grows past its capacity and starts over on reset', () => {
    const packer = new LabelPacker(1);
    const placed = [0, 1, 2, 3, 4].map((i) => packer.tryPlace(i * 60, 0, 40, 12));
    expect(placed).toEqual([true, true, true, true, true]);
    expect(packer.tryPlace(130, 5, 40, 12)).toBe(false);
    packer.reset();
    expect(packer.tryPlace(130, 5, 40, 12)).toBe(true);
  });
});
