// Joining a year's worth of records. Appending each to one string builds a rope of millions of small
// pieces that all stay alive to the end, so the collector copies them from one generation to the next: that
// took longer than writing the text itself. Joining every few hundred records into one flat string lets
// the pieces die young, and the few large chunks are joined once at the end.
const RECORDS_PER_CHUNK = 256;

/** The texts that `write` makes of the items, in order, as one string. */
export function joinEach<T>(items: Iterable<T>, write: (item: T, index: number) => string): string {
  const chunks: string[] = [];
  let pending: string[] = [];
  let index = 0;
  for (const item of items) {
    pending.push(write(item, index++));
    if (pending.length === RECORDS_PER_CHUNK) {
      chunks.push(pending.join(''));
      pending = [];
    }
  }
  chunks.push(pending.join(''));
  return chunks.join('');
}
