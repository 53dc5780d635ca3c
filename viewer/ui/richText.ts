// The small rich-text dialect of the translation rows: bold runs (<b>, <strong>), line breaks (<br>) and
// links (<a href="...">). Parsed into a tree so that the page builds DOM nodes from it and never parses
// markup; any other tag stays literal text.

export type RichNode =
  | { kind: 'text'; text: string }
  | { kind: 'br' }
  | { kind: 'bold'; children: RichNode[] }
  | { kind: 'link'; href: string; children: RichNode[] };

const TAG = /<(\/?)(b|strong|a|br)\b([^<>]*)>/gi;
const HREF = /\bhref\s*=\s*(?:"([^"]*)"|'([^']*)')/i;
const SAFE_HREF = /^(https?:\/\/|#)/i;

interface Frame {
  tag: 'root' | 'b' | 'strong' | 'a';
  node: { children: RichNode[] };
}

function decodeEntities(text: string): string {
  return text.replace(/&(amp|lt|gt|quot|#39|nbsp);/g, (_, name: string) =>
    ({ amp: '&', lt: '<', gt: '>', quot: '"', '#39': "'", nbsp: '\u00a0' })[name] ?? '',
  );
}

export function parseRichText(source: string): RichNode[] {
  const root: RichNode[] = [];
  const stack: Frame[] = [{ tag: 'root', node: { children: root } }];
  const top = (): Frame => stack[stack.length - 1]!;
  const pushText = (text: string): void => {
    if (text) top().node.children.push({ kind: 'text', text: decodeEntities(text) });
  };
  let last = 0;
  for (const match of source.matchAll(TAG)) {
    pushText(source.slice(last, match.index));
    last = (match.index ?? 0) + match[0].length;
    const closing = match[1] === '/';
    const tag = match[2]!.toLowerCase() as 'b' | 'strong' | 'a' | 'br';
    if (tag === 'br') {
      top().node.children.push({ kind: 'br' });
    } else if (!closing) {
      let node: RichNode;
      if (tag === 'a') {
        const hrefMatch = HREF.exec(match[3] ?? '');
        const href = decodeEntities(hrefMatch?.[1] ?? hrefMatch?.[2] ?? '');
        node = { kind: 'link', href: SAFE_HREF.test(href) ? href : '', children: [] };
      } else {
        node = { kind: 'bold', children: [] };
      }
      top().node.children.push(node);
      stack.push({ tag, node });
    } else if (stack.length > 1 && top().tag === tag) {
      stack.pop();
    } else {
      pushText(match[0]);
    }
  }
  pushText(source.slice(last));
  return root;
}
