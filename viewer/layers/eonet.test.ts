import { describe, expect, it } from 'vitest';
import { activeVolcanoNumbers, gvpNumberFromSources, parseEonetVolcanoEvents, sortByDateNewestFirst } from './eonet';

describe('GVP number from the event sources', () => {
  const gvp = (url: string) => ({ id: 'SIVolcano', url });
  it.each([
    ['a Smithsonian link', [gvp('https://volcano.si.edu/volcano.cfm?vn=211060')], 211060],
    ['vn after an ampersand', [gvp('https://volcano.si.edu/x.cfm?lang=en&vn=357070&tab=1')], 357070],
    ['the first source that has one', [gvp('https://example.org/a'), gvp('https://v.si.edu/?vn=1'), gvp('https://v.si.edu/?vn=2')], 1],
    ['vn not as a query key', [gvp('https://example.org/path/vn=211060'), gvp('https://example.org/?svn=5')], null],
    ['vn without digits', [gvp('https://v.si.edu/?vn=abc')], null],
    ['no url', [{ id: 'SIVolcano' }, null], null],
    ['no sources', undefined, null],
  ])('%s', (_name, sources, expected) => {
    expect(gvpNumberFromSources(sources)).toBe(expected);
  });
});

describe('EONET answer', () => {
  const point = (date: string | undefined, coordinates: unknown) => ({ date, type: 'Point', coordinates });

  it('takes the last geometry point and skips events without usable coordinates', () => {
    const events = parseEonetVolcanoEvents({
      events: [
        {
          title: 'Etna Volcano, Italy',
          geometry: [point('2020-01-01T00:00:00Z', [1, 1]), point('2025-03-04T05:06:07Z', [14.999, 37.734])],
          sources: [{ id: 'SIVolcano', url: 'https://volcano.si.edu/volcano.cfm?vn=211060' }],
        },
        { title: 'No points', geometry: [], sources: [] },
        { title: 'Polygon', geometry: [point('2025-01-01T00:00:00Z', [[1, 2], [3, 4]])] },
        { title: 'Half a point', geometry: [point('2025-01-01T00:00:00Z', [12])] },
        { geometry: [point(undefined, [-155.287, 19.421])] },
      ],
    });
    expect(events).toEqual([
      {
        name: 'Etna Volcano, Italy',
        lat: 37.734,
        lon: 14.999,
        date: Date.UTC(2025, 2, 4, 5, 6, 7),
        link: 'https://volcano.si.edu/volcano.cfm?vn=211060',
        gvpNumber: 211060,
      },
      { name: null, lat: 19.421, lon: -155.287, date: null, link: null, gvpNumber: null },
    ]);
    expect(activeVolcanoNumbers(events)).toEqual(new Set([211060]));
  });

  it.each([
    ['without events', {}],
    ['that is not an object', 'Service Unavailable'],
    ['with events that are not a list', { events: 'none' }],
  ])('an answer %s has no events', (_name, body) => {
    expect(parseEonetVolcanoEvents(body)).toEqual([]);
  });

  it('sorts newest first with undated events last', () => {
    const list = [
      { id: 'a', date: null },
      { id: 'b', date: 100 },
      { id: 'c', date: 300 },
      { id: 'd', date: null },
      { id: 'e', date: 200 },
    ];
    expect(sortByDateNewestFirst(list).map((x) => x.id)).toEqual(['c', 'e', 'b', 'a', 'd']);
  });
});
