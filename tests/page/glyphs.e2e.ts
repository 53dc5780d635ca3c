// Every character of every interface language has a glyph on this machine: none falls back to the
// missing-glyph box, which a machine without the fonts of a script shows for all of its text.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { I18N, SUPPORTED_LANGS } from '../../viewer/runtime/locales';
import { openSession, type Session } from './harness';

let session: Session;
beforeAll(async () => {
  session = await openSession();
  await session.page.goto(`${session.server.origin}/index.html`);
}, 120_000);
afterAll(async () => {
  await session?.close();
});

function stringsOf(value: unknown): string[] {
  if (typeof value === 'string') return [value];
  if (Array.isArray(value)) return value.flatMap(stringsOf);
  if (value && typeof value === 'object') return Object.values(value).flatMap(stringsOf);
  return [];
}

/** The distinct visible characters of a dictionary (marks and joiners render only within their words). */
function charactersOf(lang: (typeof SUPPORTED_LANGS)[number]): string[] {
  const text = stringsOf(I18N[lang]).join('');
  return [...new Set(Array.from(text))].filter((c) => /[^\s\p{M}\p{Cf}]/u.test(c));
}

/** The characters drawn, in the page's own font, exactly like a character that no font on earth has. */
const boxedCharacters = (chars: string[]) =>
  session.page.evaluate((list) => {
    const canvas = document.createElement('canvas');
    canvas.width = canvas.height = 48;
    const ctx = canvas.getContext('2d', { willReadFrequently: true })!;
    ctx.font = `32px ${getComputedStyle(document.body).fontFamily}`;
    const draw = (c: string) => {
      ctx.clearRect(0, 0, 48, 48);
      ctx.fillText(c, 4, 36);
      return Array.from(ctx.getImageData(0, 0, 48, 48).data).join(',');
    };
    const box = draw('\u{10FFFD}');
    return list.filter((c) => draw(c) === box);
  }, chars);

describe('glyphs', () => {
  it('notices a character without a glyph', async () => {
    expect(await boxedCharacters(['\u{10FFFD}', '\u{E000}', 'A'])).toEqual(['\u{10FFFD}', '\u{E000}']);
  });

  it.each(SUPPORTED_LANGS)('draws every character of the %s interface', async (lang) => {
    const chars = charactersOf(lang);
    expect(chars.length).toBeGreaterThan(20);
    expect(await boxedCharacters(chars)).toEqual([]);
  });
});
