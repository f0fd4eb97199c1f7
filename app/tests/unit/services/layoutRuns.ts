// Text runs for the layout tests: partial run records filled with the
// defaults of a plain black Helvetica run, the width measured with the
// standard font widths when a case leaves it out.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { MEASURED_CHARACTERS, STANDARD_FONT_WIDTHS } from '../../../src/services/standardFontWidths';
import type { TextRun } from '../../../src/services/textRuns';

export type PartialRun = Partial<TextRun> & Pick<TextRun, 'text' | 'x' | 'y'>;

function naturalWidth(run: PartialRun, size: number): number {
  const table = STANDARD_FONT_WIDTHS[run.family === 'serif' ? 'serif' : 'sans'][(run.bold ? 1 : 0) + (run.italic ? 2 : 0)];
  let units = 0;
  for (const ch of run.text) {
    const i = MEASURED_CHARACTERS.indexOf(ch);
    units += i < 0 ? 500 : table[i];
  }
  return (units / 1000) * size;
}

export function textRun(run: PartialRun): TextRun {
  const fontSize = run.fontSize ?? 10;
  return {
    width: naturalWidth(run, fontSize),
    fontSize,
    bold: false,
    italic: false,
    family: 'sans',
    color: '#000000',
    renderMode: 0,
    ...run,
  };
}

const CASES = JSON.parse(
  readFileSync(path.resolve(import.meta.dirname, '../../fixtures/layout/runs.json'), 'utf8'),
) as Record<string, PartialRun[]>;

/** The runs of a named case of tests/fixtures/layout/runs.json. */
export function caseRuns(name: string): TextRun[] {
  const runs = CASES[name];
  if (!Array.isArray(runs)) throw new Error(`no layout case ${name}`);
  return runs.map(textRun);
}
