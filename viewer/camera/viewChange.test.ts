import { describe, expect, it } from 'vitest';
import { makeChangeDetector } from './viewChange';

describe('change detector', () => {
  it('reports the first look, every changed value, and nothing for a repeat', () => {
    const d = makeChangeDetector();
    const seen = [
      [1, 2, 3],
      [1, 2, 3],
      [1, 2, 3.0000001],
      [1, 2, 3.0000001],
      [1, NaN, 3],
      [1, NaN, 3],
      [1, NaN],
    ].map((v) => d.changed(v));
    expect(seen).toEqual([true, false, true, false, true, false, true]);
  });

  it('reports a change after a reset even when nothing moved', () => {
    const d = makeChangeDetector();
    d.changed([4, 5]);
    d.reset();
    expect([d.changed([4, 5]), d.changed([4, 5])]).toEqual([true, false]);
  });
});
