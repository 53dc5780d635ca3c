// Tells whether anything a per-frame pass depends on has changed since its last run, so the pass can skip
// frames in which nothing it reads has moved. The caller lists those inputs as numbers in a fixed order.

export interface ChangeDetector {
  /** True on the first call and whenever a value differs from the previous call's. */
  changed(values: ArrayLike<number>): boolean;
  /** Forgets the previous values: the next call reports a change. */
  reset(): void;
}

export function makeChangeDetector(): ChangeDetector {
  let last: Float64Array | null = null;
  return {
    changed(values) {
      if (last && last.length === values.length) {
        let same = true;
        for (let i = 0; i < values.length; i++) {
          // Object.is: NaN equals NaN, so a value stuck at NaN is not a change every frame.
          if (!Object.is(last[i], values[i])) {
            same = false;
            break;
          }
        }
        if (same) return false;
        last.set(values);
        return true;
      }
      last = Float64Array.from(values);
      return true;
    },
    reset() {
      last = null;
    },
  };
}
