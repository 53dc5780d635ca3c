// The one form every name and every query is compared in: case folded with Turkish rules, accents dropped.

const COMBINING_MARKS = /[\u0300-\u036f]/g;

/**
 * Folds case the Turkish way (İ → i, I → ı), then treats the dotless ı as i and strips the combining marks of
 * the canonical decomposition, so "İSTANBUL", "Istanbul" and "istanbul" meet, "São" becomes "sao" and й becomes и.
 */
export function searchNorm(text: string): string {
  return text.toLocaleLowerCase('tr').replace(/ı/g, 'i').normalize('NFD').replace(COMBINING_MARKS, '');
}
