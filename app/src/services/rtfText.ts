// The plain text of an RTF document: paragraphs and line breaks become line
// feeds, Unicode escapes and code-page bytes become their characters, and the
// groups that hold no body text (font and colour tables, style sheet,
// document information, pictures, ignorable destinations) are left out.

/** Destinations whose whole group is skipped. */
const SKIPPED_DESTINATIONS = new Set([
  'fonttbl',
  'colortbl',
  'stylesheet',
  'info',
  'pict',
  'listtable',
  'listoverridetable',
  'revtbl',
  'rsidtbl',
  'generator',
  'xmlnstbl',
  'filetbl',
  'themedata',
  'colorschememapping',
  'datastore',
  'latentstyles',
  'object',
]);

const LINE_WORDS = new Set(['par', 'line', 'row', 'sect', 'page']);
const TAB_WORDS = new Set(['tab', 'cell']);
const SYMBOL_WORDS: Readonly<Record<string, string>> = {
  emdash: '\u2014',
  endash: '\u2013',
  lquote: '\u2018',
  rquote: '\u2019',
  ldblquote: '\u201c',
  rdblquote: '\u201d',
  bullet: '\u2022',
  emspace: '\u2003',
  enspace: '\u2002',
};

/** A decoder for the document's ANSI code page; Windows-1252 when the page is unknown. */
function codePageDecoder(codePage: number): TextDecoder {
  const labels: Record<number, string> = { 932: 'shift_jis', 936: 'gbk', 949: 'euc-kr', 950: 'big5', 874: 'windows-874' };
  const label = labels[codePage] ?? (codePage >= 1250 && codePage <= 1258 ? `windows-${codePage}` : 'windows-1252');
  try {
    return new TextDecoder(label);
  } catch {
    return new TextDecoder('windows-1252');
  }
}

interface GroupState {
  skip: boolean;
  /** Characters that stand in for each Unicode escape (\ucN). */
  uc: number;
}

/** The text of an RTF document. */
export function readRtfText(rtf: string): string {
  let decoder = codePageDecoder(1252);
  let out = '';
  let bytes: number[] = [];
  const flushBytes = () => {
    if (bytes.length === 0) return;
    out += decoder.decode(new Uint8Array(bytes));
    bytes = [];
  };
  const emit = (text: string, state: GroupState) => {
    if (state.skip) return;
    flushBytes();
    out += text;
  };

  const stack: GroupState[] = [];
  let state: GroupState = { skip: false, uc: 1 };
  // Fallback characters still to drop after a Unicode escape.
  let pending = 0;
  // True right after "{": the group's first control word names its destination.
  let groupStart = false;
  let i = 0;
  const n = rtf.length;
  while (i < n) {
    const ch = rtf[i];
    if (ch === '{') {
      stack.push(state);
      state = { ...state };
      groupStart = true;
      pending = 0;
      i++;
      continue;
    }
    if (ch === '}') {
      if (!state.skip) flushBytes();
      state = stack.pop() ?? { skip: false, uc: 1 };
      groupStart = false;
      pending = 0;
      i++;
      continue;
    }
    const atGroupStart = groupStart;
    groupStart = false;
    if (ch === '\r' || ch === '\n') {
      i++;
      continue;
    }
    if (ch !== '\\') {
      if (pending > 0) pending--;
      else emit(ch, state);
      i++;
      continue;
    }
    // A control word or symbol.
    const next = rtf[i + 1] ?? '';
    if (/[A-Za-z]/.test(next)) {
      const match = /^\\([A-Za-z]+)(-?\d+)? ?/.exec(rtf.slice(i, i + 48))!;
      const word = match[1];
      const parameter = match[2] === undefined ? undefined : Number(match[2]);
      i += match[0].length;
      if (word === 'bin' && parameter !== undefined && parameter > 0) {
        i += parameter;
        continue;
      }
      if (pending > 0) {
        pending--;
        continue;
      }
      if (atGroupStart && SKIPPED_DESTINATIONS.has(word)) {
        state.skip = true;
        continue;
      }
      if (word === 'ansicpg' && parameter !== undefined) decoder = codePageDecoder(parameter);
      else if (word === 'uc' && parameter !== undefined) state.uc = Math.max(0, parameter);
      else if (word === 'u' && parameter !== undefined) {
        emit(String.fromCharCode(parameter < 0 ? parameter + 65536 : parameter), state);
        pending = state.uc;
      } else if (LINE_WORDS.has(word)) emit('\n', state);
      else if (TAB_WORDS.has(word)) emit('\t', state);
      else if (Object.hasOwn(SYMBOL_WORDS, word)) emit(SYMBOL_WORDS[word], state);
      continue;
    }
    if (next === "'") {
      const hex = rtf.slice(i + 2, i + 4);
      i += 4;
      if (pending > 0) {
        pending--;
        continue;
      }
      if (/^[0-9a-fA-F]{2}$/.test(hex) && !state.skip) bytes.push(parseInt(hex, 16));
      continue;
    }
    i += 2;
    if (next === '*') {
      if (atGroupStart) state.skip = true;
      continue;
    }
    if (pending > 0) {
      pending--;
      continue;
    }
    if (next === '\\' || next === '{' || next === '}') emit(next, state);
    else if (next === '~') emit('\u00a0', state);
    else if (next === '_') emit('-', state);
    else if (next === '\n' || next === '\r') emit('\n', state);
    // "\-" (optional hyphen) and other symbols add nothing.
  }
  flushBytes();
  return out
    .replace(/\r\n/g, '\n')
    .replace(/\n{3,}/g, '\n\n')
    .trim();
}
