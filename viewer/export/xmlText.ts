// Text for XML element content. Markup characters become entities; a carriage return becomes a character
// reference, since a parser would otherwise fold it into a line feed; characters that XML 1.0 forbids
// (control characters, lone surrogates, U+FFFE/U+FFFF) become U+FFFD, as no parser accepts a document
// holding them.
const NEEDS_ESCAPE = /[&<>\r\0-\x08\x0B\x0C\x0E-\x1F\uD800-\uDFFF\uFFFE\uFFFF]/u;
const ESCAPES = /[&<>\r\0-\x08\x0B\x0C\x0E-\x1F\uD800-\uDFFF\uFFFE\uFFFF]/gu;
const ENTITIES: Record<string, string> = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '\r': '&#13;' };

export function xmlText(text: string): string {
  // Nearly every value needs nothing; testing first spares building a new string for each.
  if (!NEEDS_ESCAPE.test(text)) return text;
  return text.replace(ESCAPES, (c) => ENTITIES[c] ?? '\uFFFD');
}
