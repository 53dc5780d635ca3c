import { describe, expect, it } from 'vitest';
import { EDIT_NONE, EDIT_START, EDIT_WHOLE, oneEditMatch } from './oneEdit';

describe('oneEditMatch', () => {
  it.each([
    // no edit
    ['berlin', 0, 'berlin', EDIT_WHOLE],
    ['berlin', 0, 'berl', EDIT_START],
    // one edit, at the start, inside and at the end of the query
    ['berlin', 0, 'berln', EDIT_WHOLE],
    ['berlin', 0, 'erlin', EDIT_WHOLE],
    ['berlin', 0, 'xberlin', EDIT_WHOLE],
    ['berlin', 0, 'berlinn', EDIT_WHOLE],
    ['berlin', 0, 'berlim', EDIT_WHOLE],
    ['berlin', 0, 'verlin', EDIT_WHOLE],
    ['berlin', 0, 'berlni', EDIT_WHOLE],
    ['berlin', 0, 'ebrlin', EDIT_WHOLE],
    // the reading that spans the whole name wins over one that only starts it
    ['bern', 0, 'berln', EDIT_WHOLE],
    ['new york city', 0, 'nwe york', EDIT_START],
    ['new york city', 0, 'new yrok', EDIT_START],
    ['new york city', 4, 'yrok', EDIT_START],
    ['new york city', 9, 'ctiy', EDIT_WHOLE],
    // two edits, or a query longer than the name by two
    ['berlin', 0, 'brelni', EDIT_NONE],
    ['berlin', 0, 'bxrlxn', EDIT_NONE],
    ['berlin', 0, 'berlinxx', EDIT_NONE],
    ['abc', 0, 'abcde', EDIT_NONE],
    ['new york city', 4, 'nwe york', EDIT_NONE],
  ] as const)('%s from %i against %s', (key, from, query, expected) => {
    expect(oneEditMatch(key, from, query)).toBe(expected);
  });
});
