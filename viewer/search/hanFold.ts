// Chinese place names reach the search in Simplified and Traditional script (and as Japanese or Hong Kong and
// Taiwan variant forms); folding every Han character to one Simplified form lets 東京 find 东京. The tables are
// OpenCC's, from opencc-js, and only its character tables: a fold has to give the same result for a name and
// for any spelling of a query, and a character-for-character table does that where phrase rules would not.
// The tables are read into a map of code points and one character class rather than used through the package's
// converter: the index build folds every name, and the converter's trie walk and rebuilt strings made it markedly
// slower, while here the engine's own scan passes over a name with nothing to change, and only a Traditional or
// variant character calls back.
import HKVariantsRev from 'opencc-js/dict/HKVariantsRev';
import JPShinjitaiCharacters from 'opencc-js/dict/JPShinjitaiCharacters';
import TSCharacters from 'opencc-js/dict/TSCharacters';
import TWVariantsRev from 'opencc-js/dict/TWVariantsRev';

/** The CJK blocks, the astral ones by their high surrogates: a plain range scans faster than a Unicode property. */
const MAY_HOLD_HAN = /[\u2e80-\u9fff\uf900-\ufaff\ud840-\ud8bf]/;

const TO_TRADITIONAL = [JPShinjitaiCharacters, TWVariantsRev, HKVariantsRev];

/**
 * An OpenCC character table, "source target|source target|…" with one character on each side, as the code points
 * [source, target, source, target, …]: every character is followed by one separator, a space or a bar.
 */
function codePointPairs(table: string): number[] {
  const pairs: number[] = [];
  for (let i = 0; i < table.length; ) {
    const cp = table.codePointAt(i) as number;
    pairs.push(cp);
    i += cp > 0xffff ? 3 : 2;
  }
  return pairs;
}

interface Fold {
  /** Every character the tables have a form for, so the engine's own scan finds the few to change. */
  changing: RegExp;
  /** Each such character's Simplified form, by code point. */
  forms: Map<number, number>;
}

let _fold: Fold | null = null;

/**
 * A Traditional character's Simplified form comes from OpenCC's table, a variant form's through the standard
 * Traditional form it stands for.
 */
function fold(): Fold {
  if (_fold) return _fold;
  const forms = new Map<number, number>();
  const simplified = codePointPairs(TSCharacters);
  for (let k = 0; k < simplified.length; k += 2) forms.set(simplified[k], simplified[k + 1]);
  const variants = TO_TRADITIONAL.flatMap(codePointPairs);
  const throughTraditional = variants.map((cp, k) => (k % 2 === 1 ? (forms.get(cp) ?? cp) : cp));
  for (let k = 0; k < throughTraditional.length; k += 2) forms.set(throughTraditional[k], throughTraditional[k + 1]);
  // The sources, cut out of the tables by dropping each " target|", escaped for a character class.
  const sources = [TSCharacters, ...TO_TRADITIONAL].map((table) => table.replace(/ [^|]+\|?/g, '')).join('');
  _fold = { changing: new RegExp('[' + sources.replace(/[\\\]^-]/g, '\\$&') + ']', 'gu'), forms };
  return _fold;
}

function toSimplified(ch: string): string {
  const cp = ch.codePointAt(0) as number;
  return String.fromCodePoint(fold().forms.get(cp) ?? cp);
}

/** The text with every Han character in its Simplified form; a text with nothing to change is returned as it is. */
export function foldHan(text: string): string {
  return MAY_HOLD_HAN.test(text) ? text.replace(fold().changing, toSimplified) : text;
}
