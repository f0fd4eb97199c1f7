// Vietnamese typed or saved decomposed (a letter followed by combining
// accents, as some keyboards and macOS file names give it) drawn into a PDF
// on every road that draws a person's text: the PDF holds the composed
// letters (pdftotext) and looks exactly like the PDF of the composed text.
import { execFileSync } from 'node:child_process';
import { PDFDocument } from 'pdf-lib';
import { beforeAll, describe, expect, it } from 'vitest';
import { setLanguage, type Language } from '../../../src/i18n/language';
import { applyEdits } from '../../../src/services/applyEdits';
import { csvToPdf, textToPdf } from '../../../src/services/documentBuilders';
import { assemblePages } from '../../../src/services/pageOperations';
import { convertToPdf, slidesToPdf } from '../../../src/services/toPdf';
import type { TextEdit } from '../../../src/services/textEdits';
import { makeFixtures } from '../../generatedFixtures';
import { checkPdf, fixtureBytes, pdfText, serveAppAssets, writeScratch } from './writtenPdf';

beforeAll(async () => {
  makeFixtures();
  await serveAppAssets();
});

const COMPOSED = 'Hồ Chí Minh, Việt Nam: Nguyễn Thị Ánh Tuyết';
const DECOMPOSED = COMPOSED.normalize('NFD');

const run = (cmd: string, args: string[]) => execFileSync(cmd, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });

/** Page 1 rendered at 100 dpi as a PNG file. */
function picture(file: string): string {
  const out = file.replace(/\.pdf$/, '');
  run('pdftoppm', ['-r', '100', '-png', '-singlefile', file, out]);
  return `${out}.png`;
}

/** Pixels that differ between two pictures of the same size. */
function differingPixels(a: string, b: string): number {
  try {
    run('compare', ['-metric', 'AE', a, b, 'null:']);
    return 0;
  } catch (error) {
    return Number(String((error as { stderr?: string }).stderr).trim().split(/\s/)[0]);
  }
}

/** A page with nothing on it, so that only the drawn text is read back. */
async function blankPage(): Promise<Uint8Array> {
  const doc = await PDFDocument.create();
  doc.addPage([595, 842]);
  return doc.save();
}

const typedAt = (text: string) => [{ id: 'ann_1', pageIndex: 0, type: 'text' as const, x: 60, y: 80, text, fontSize: 18 }];

/** A run rewritten by the editor: no exact show to take out, so the old text is covered. */
const rewritten = (newText: string): TextEdit => ({
  id: 'run_1',
  pageIndex: 0,
  originalText: 'Alpha',
  newText,
  x: 72,
  y: 700,
  width: 60,
  height: 14,
  fontSize: 12,
  bold: false,
  italic: false,
  family: 'sans',
  color: '#000000',
  limitRight: 560,
  removal: null,
  pageShowCount: 1,
});

const bytesOf = async (made: Promise<Blob | Uint8Array>) => {
  const result = await made;
  return result instanceof Blob ? new Uint8Array(await result.arrayBuffer()) : result;
};

// [road, a PDF drawing the text given]
const roads: [string, (text: string) => Promise<Uint8Array>][] = [
  ['Text to PDF, its text', (text) => textToPdf(`${text}\nsecond line`, 'Title')],
  ['Text to PDF, its title', (text) => textToPdf('body', text)],
  ['a text file to PDF, named by the person', (text) => bytesOf(convertToPdf(new File([text], `${text}.txt`, { type: 'text/plain' })))],
  ['a Markdown file to PDF', (text) => bytesOf(convertToPdf(new File([`# ${text}`], 'notes.md', { type: 'text/markdown' })))],
  ['an RTF file to PDF', (text) => bytesOf(convertToPdf(new File([`{\\rtf1 ${text}\\par}`], 'letter.rtf')))],
  ['a CSV table, its cells and title', (text) => csvToPdf(`name,city\n"${text}",x`, text)],
  ['a CSV file to PDF', (text) => bytesOf(convertToPdf(new File([`name\n"${text}"`], 'people.csv', { type: 'text/csv' })))],
  ['presentation slides', (text) => slidesToPdf([text])],
  ['a watermark', async (text) => assemblePages([await blankPage()], [{ id: 'p1', originalIndex: 0, rotation: 0 }], null, {
    enabled: true, text, opacity: 0.5, fontSize: 16, color: '#334455', angle: 0,
  })],
  ['text typed in the editor', (text) => bytesOf(applyEdits(new Blob([fixtureBytes('a.pdf') as BlobPart]), typedAt(text)))],
  ['a run rewritten in the editor', (text) => bytesOf(applyEdits(new Blob([fixtureBytes('a.pdf') as BlobPart]), [], undefined, [rewritten(text)]))],
];

describe.each(['vi', 'en'] as Language[])('decomposed text, interface in %s', (language) => {
  it.each(roads)('%s: composed letters, drawn as the composed text is', async (_road, make) => {
    setLanguage(language, { persist: false });
    const decomposed = checkPdf(await make(DECOMPOSED)).file;
    const composed = checkPdf(await make(COMPOSED)).file;
    const text = pdfText(decomposed);
    expect(text).toBe(text.normalize('NFC'));
    expect(text.replace(/\s+/g, ' ')).toContain(COMPOSED);
    expect(pdfText(decomposed)).toBe(pdfText(composed));
    expect(differingPixels(picture(decomposed), picture(composed))).toBe(0);
  });
});

it('the pictures tell a misplaced accent apart: decomposed text drawn as it is does not look composed', async () => {
  setLanguage('en', { persist: false });
  const { embedBaseFonts } = await import('../../../src/services/fontRegistry');
  const draw = async (text: string) => {
    const doc = await PDFDocument.create();
    const { regular } = await embedBaseFonts(doc);
    doc.addPage([400, 100]).drawText(text, { x: 10, y: 40, size: 18, font: regular });
    return writeScratch(await doc.save());
  };
  expect(differingPixels(picture(await draw(DECOMPOSED)), picture(await draw(COMPOSED)))).toBeGreaterThan(50);
});
