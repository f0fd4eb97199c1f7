// The committed width tables are what the generator makes of the font
// metrics package, with the fixed values of the Vietnamese letters.
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { expect, it } from 'vitest';
import { MEASURED_CHARACTERS, STANDARD_FONT_WIDTHS } from '../../../src/services/standardFontWidths';

const APP = path.resolve(import.meta.dirname, '../../..');

it('matches what the generator makes of the font metrics', () => {
  execFileSync('node', ['scripts/gen-standard-font-widths.mjs', '--check'], { cwd: APP, stdio: ['ignore', 'ignore', 'pipe'] });
});

it.each([
  ["'", 'sans', 0, 191],
  ['`', 'serif', 0, 333],
  ['ơ', 'sans', 1, 711],
  ['Ư', 'serif', 3, 775],
  ['·', 'serif', 0, 333],
  ['·', 'serif', 2, 250],
  ['đ', 'sans', 0, 556],
  ['…', 'serif', 0, 1000],
] as const)('%s in %s style %i is %i thousandths wide', (ch, family, style, width) => {
  expect(MEASURED_CHARACTERS).toHaveLength(119);
  expect(STANDARD_FONT_WIDTHS[family][style][MEASURED_CHARACTERS.indexOf(ch)]).toBe(width);
});
