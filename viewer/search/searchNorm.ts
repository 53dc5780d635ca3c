// The one form every name and every query is compared in, so that people find a place however they type it:
// any case, with or without accents, with the letters keyboards lack written plainly, with any punctuation,
// and Chinese in either script.
import { foldHan } from './hanFold';

/**
 * Left out after decomposition: the marks it leaves beside Latin and Cyrillic letters (accents, umlauts,
 * breves); the Devanagari nukta, which Hindi spellings use or leave out (ज़ / ज); middle dots, which join the
 * parts of a transliterated name (Chinese ·, Catalan l·l) and are not typed; and invisible format characters
 * (the joiners that steer how a Devanagari conjunct is drawn, direction marks that come with copied text).
 */
const DROPPED = /[\u0300-\u036f\u1ab0-\u1aff\u1dc0-\u1dff\u20d0-\u20ff\ufe20-\ufe2f\u093c\u00b7\u30fb\u2027\u00ad\u200b-\u200f\u202a-\u202e\u2060-\u2064\u2066-\u206f\ufeff]/g;

/**
 * Letters whose mark is part of the letter, so no decomposition removes it, written as people type them; and
 * Devanagari chandrabindu as anusvara, which Hindi spellings use for the same nasal.
 */
const FOLDS: Readonly<Record<string, string>> = {
  ı: 'i',
  ł: 'l',
  ŀ: 'l',
  ø: 'o',
  đ: 'd',
  ð: 'd',
  ħ: 'h',
  ŧ: 't',
  ŋ: 'ng',
  ß: 'ss',
  æ: 'ae',
  œ: 'oe',
  þ: 'th',
  ſ: 's',
  ƒ: 'f',
  ə: 'e',
  '\u0901': '\u0902',
};
const FOLDED = new RegExp('[' + Object.keys(FOLDS).join('') + ']', 'g');
const foldLetter = (c: string) => FOLDS[c];

/**
 * Modifier letters that stand for an apostrophe (Hawaiian ʻokina, transliterated ʿayn) count as punctuation,
 * like every punctuation mark, symbol and white space: each run becomes one space.
 */
const SEPARATORS = /[\p{P}\p{S}\s\u02bb\u02bc\u02be\u02bf]+/gu;

const PRINTABLE_ASCII = /^[\x20-\x7e]*$/;
/** Only CJK ideographs, which have no case, accents or punctuation: most Chinese names. */
const IDEOGRAPHS_ONLY = /^[\u3400-\u4dbf\u4e00-\u9fff]+$/;
/** The same rule for lower-cased ASCII, where a plain character class is faster than Unicode properties. */
const ASCII_SEPARATORS = /[^a-z0-9]+/g;

/** Two single letters in a row, which `joinInitials` is then called for. */
const INITIALS = /(^| )\S \S( |$)/;

/** Single letters in a row ("u s a", from U.S.A.) are one abbreviation; joined they meet "usa". */
function joinInitials(text: string): string {
  const words: string[] = [];
  let lastWasInitial = false;
  for (const word of text.split(' ')) {
    const initial = Array.from(word).length === 1;
    if (initial && lastWasInitial) words[words.length - 1] += word;
    else words.push(word);
    lastWasInitial = initial;
  }
  return words.join(' ');
}

/** Case, accents, the letters that do not decompose and the Devanagari variants folded; punctuation as spaces. */
function foldNonAscii(text: string): string {
  return text.toLowerCase().normalize('NFKD').replace(DROPPED, '').replace(FOLDED, foldLetter).replace(SEPARATORS, ' ');
}

/**
 * Lower-cases, decomposes (compatibility forms too, so full-width letters and ligatures fold), drops accents,
 * writes ł, ø, ß, æ and their like plainly, treats ı as i (so "İSTANBUL", "Istanbul" and "istanbul" meet),
 * turns punctuation into single spaces ("Port-au-Prince" meets "port au prince"), joins initials and folds
 * Chinese to Simplified characters.
 */
export function searchNorm(text: string): string {
  // Chinese names need only the script folded, and plain ASCII ones only case and punctuation; those paths skip
  // the rest, which the index build over every name feels. Each step is called from one place, so that the
  // engine's optimising compile of this function, which the first build waits for, stays small.
  const spaced = PRINTABLE_ASCII.test(text)
    ? text.toLowerCase().replace(ASCII_SEPARATORS, ' ')
    : foldHan(IDEOGRAPHS_ONLY.test(text) ? text : foldNonAscii(text));
  const trimmed = spaced.trim();
  return trimmed.includes(' ') && INITIALS.test(trimmed) ? joinInitials(trimmed) : trimmed;
}

const APOSTROPHES = /['`\u00b4\u2019\u02bb\u02bc]/g;

/**
 * A name's other form to be found by when it has apostrophes, the form without them ("Xi'an" is typed "xian" as
 * often as "xi an"); null for a name without. `key` is the name's `searchNorm`: an apostrophe inside a name leaves
 * a space there, so a key without one spares the look at the name.
 */
export function searchNormJoined(name: string, key: string): string | null {
  if (!key.includes(' ')) return null;
  const joined = name.replace(APOSTROPHES, '');
  return joined === name ? null : searchNorm(joined);
}
