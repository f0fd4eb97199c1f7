// Colours live in the token sheet only: every other style sheet names tokens,
// so a theme is one block of values and a fixed colour has one name.
import { readdirSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { describe, expect, it } from 'vitest';

const stylesDir = resolve(__dirname, '../../../src/styles');
// The token sheet holds the colours; the font sheet declares faces only.
const colourSheets = new Set(['tokens.css', 'fonts.css']);

const RAW_COLOUR = /#[0-9a-f]{3,8}\b|\b(?:rgba?|hsla?|hwb|lab|lch|oklab|oklch)\(|(?<![-\w])(?:white|black|red|blue|green|gray|grey)(?![-\w])/gi;

/** Raw colours of a sheet with their line numbers, comments left out. */
export function rawColours(text: string): string[] {
  const found: string[] = [];
  const withoutComments = text.replace(/\/\*[\s\S]*?\*\//g, (c) => c.replace(/[^\n]/g, ' '));
  withoutComments.split('\n').forEach((line, i) => {
    // Only property values: selectors and custom property names are not colours.
    const value = line.includes(':') && !line.trim().endsWith('{') ? line.slice(line.indexOf(':') + 1) : '';
    for (const m of value.matchAll(RAW_COLOUR)) found.push(`${i + 1}: ${m[0]}`);
  });
  return found;
}

describe('style sheets', () => {
  it('find raw colours in values and nowhere else', () => {
    expect(rawColours('a { color: #fff; }\n.x:hover { box-shadow: 0 1px 2px rgba(0,0,0,.1); }')).toEqual(['1: #fff', '2: rgba(']);
    expect(rawColours('/* #fff */\n.red-badge { color: var(--red-600); }\n.x { color: white; }')).toEqual(['3: white']);
  });

  it('outside the token sheet name tokens, never colours', () => {
    const sheets = readdirSync(stylesDir).filter((n) => n.endsWith('.css') && !colourSheets.has(n));
    expect(sheets.length).toBeGreaterThan(5);
    const offenders = Object.fromEntries(
      sheets.map((n) => [n, rawColours(readFileSync(join(stylesDir, n), 'utf8'))] as const).filter(([, found]) => found.length > 0),
    );
    expect(offenders).toEqual({});
  });
});
