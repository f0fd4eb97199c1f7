// A backdrop blur costs a drawing and a blur of whatever lies behind the box
// on every frame (on the CPU where the web view composites in software), and
// under an opaque background it shows nothing: no rule may pair the two.
import { readdirSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { describe, expect, it } from 'vitest';

const stylesDir = resolve(__dirname, '../../../src/styles');

/** Every value each custom property is given, in any block (both themes). */
function tokenValues(sheets: string[]): Map<string, string[]> {
  const values = new Map<string, string[]>();
  for (const text of sheets) {
    for (const m of text.matchAll(/(--[\w-]+)\s*:\s*([^;]+);/g)) {
      values.set(m[1], [...(values.get(m[1]) ?? []), m[2].trim()]);
    }
  }
  return values;
}

/** Whether a background value is an opaque colour in every theme. */
function opaque(value: string, tokens: Map<string, string[]>, depth = 0): boolean {
  const v = value.trim();
  const ref = /^var\((--[\w-]+)\)$/.exec(v);
  if (ref) {
    const given = tokens.get(ref[1]) ?? [];
    return depth < 10 && given.length > 0 && given.every((g) => opaque(g, tokens, depth + 1));
  }
  return /^#(?:[0-9a-f]{3}|[0-9a-f]{6}|[0-9a-f]{6}ff)$/i.test(v);
}

/** Selectors of rules that blur their backdrop under an opaque background. */
export function blurUnderOpaque(sheet: string, tokens: Map<string, string[]>): string[] {
  const text = sheet.replace(/\/\*[\s\S]*?\*\//g, '');
  const found: string[] = [];
  for (const m of text.matchAll(/([^{}]+)\{([^{}]*)\}/g)) {
    const body = m[2];
    if (!/(?:^|[;\s])(?:-webkit-)?backdrop-filter\s*:\s*(?!none)/.test(body)) continue;
    const background = /(?:^|[;\s])background(?:-color)?\s*:\s*([^;]+);/.exec(body);
    if (background && opaque(background[1], tokens)) found.push(m[1].trim());
  }
  return found;
}

describe('backdrop blurs', () => {
  it('are found under opaque backgrounds, through tokens of every theme', () => {
    const tokens = tokenValues([':root { --a: #fff; --b: var(--a); --t: #0f172a73; } [data-theme=dark] { --a: #11141d; }']);
    const sheet = `.pill { background: var(--b); backdrop-filter: blur(12px); }
      .scrim { background: var(--t); backdrop-filter: blur(2px); }
      .mixed { background: color-mix(in srgb, var(--a) 78%, transparent); -webkit-backdrop-filter: blur(12px); }
      .plain { background: var(--a); }`;
    expect(blurUnderOpaque(sheet, tokens)).toEqual(['.pill']);
  });

  it('sit only under backgrounds that let something show through', () => {
    const sheets = readdirSync(stylesDir)
      .filter((n) => n.endsWith('.css'))
      .map((n) => [n, readFileSync(join(stylesDir, n), 'utf8')] as const);
    expect(sheets.length).toBeGreaterThan(5);
    const tokens = tokenValues(sheets.map(([, text]) => text));
    const offenders = Object.fromEntries(
      sheets.map(([n, text]) => [n, blurUnderOpaque(text, tokens)] as const).filter(([, found]) => found.length > 0),
    );
    expect(offenders).toEqual({});
  });
});
