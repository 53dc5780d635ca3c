import { describe, expect, it } from 'vitest';
import { parseRichText } from './richText';

describe('parseRichText', () => {
  it('turns bold runs, breaks and links into nodes around plain text', () => {
    expect(parseRichText('<b>Drag</b>: turn<br>the <a href="https://example.org/x?a=1&amp;b=2">globe</a>.')).toEqual([
      { kind: 'bold', children: [{ kind: 'text', text: 'Drag' }] },
      { kind: 'text', text: ': turn' },
      { kind: 'br' },
      { kind: 'text', text: 'the ' },
      { kind: 'link', href: 'https://example.org/x?a=1&b=2', children: [{ kind: 'text', text: 'globe' }] },
      { kind: 'text', text: '.' },
    ]);
  });

  it('nests bold inside links and accepts <strong> and single quotes', () => {
    expect(parseRichText("<a href='#license'><strong>terms</strong></a>")).toEqual([
      { kind: 'link', href: '#license', children: [{ kind: 'bold', children: [{ kind: 'text', text: 'terms' }] }] },
    ]);
  });

  it('keeps unknown tags and stray closers as literal text and drops unsafe link targets', () => {
    expect(parseRichText('<img src=x onerror=alert(1)> a</b>')).toEqual([
      { kind: 'text', text: '<img src=x onerror=alert(1)> a' },
      { kind: 'text', text: '</b>' },
    ]);
    expect(parseRichText('<a href="javascript:alert(1)">x</a>')).toEqual([
      { kind: 'link', href: '', children: [{ kind: 'text', text: 'x' }] },
    ]);
  });
});
