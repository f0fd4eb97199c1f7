// The to-PDF tools that lay a person's text out on pages, with texts past
// the one limit (4 MB) in the built page: text, Markdown and CSV files of 20
// and 200 MB (and RTF files past eight times the limit) are refused by their
// size with the limit named, documents and books of a few hundred kilobytes
// that hold more text than that are refused by their text; the page answers
// and nothing is offered for download. Beside each, its ordinary twin of the
// same kind converts, its words read back by pdftotext.
import { execFileSync } from 'node:child_process';
import { openSync, closeSync, writeSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import { convertAndSave, DOWNLOAD, DROPZONE_INPUT, flat, openTool, PRIMARY, run, useConvertSession } from './convertSession';
import { PACKAGES, refusedBySize, refusedByText } from '../../textLimitFixtures';

const scratch = mkdtempSync(path.join(os.tmpdir(), 'zarvo-big-text-files-'));
afterAll(() => rmSync(scratch, { recursive: true, force: true }));

useConvertSession();

const LINE = 'Ghi chép thường ngày: the quick brown fox jumps over the lazy dog.';

/** `count` numbered lines, each `line` with its number in front. */
const numbered = (count: number, line = LINE) => Array.from({ length: count }, (_, i) => `${i + 1}. ${line}`);

/** A file of about `megabytes` MB written a megabyte at a time: numbered lines in `wrap`'s frame. */
function bigFile(name: string, megabytes: number, wrap: (body: string) => [string, string] = () => ['', '']): string {
  const file = path.join(scratch, name);
  const [head, tail] = wrap('');
  const chunk = `${numbered(Math.ceil((1024 * 1024) / (LINE.length + 8))).join('\n')}\n`;
  const fd = openSync(file, 'w');
  try {
    writeSync(fd, head);
    for (let i = 0; i < megabytes; i++) writeSync(fd, chunk);
    writeSync(fd, tail);
  } finally {
    closeSync(fd);
  }
  return file;
}

function written(name: string, bytes: Uint8Array | string): string {
  const file = path.join(scratch, name);
  writeFileSync(file, bytes);
  return file;
}

const { docx, odt, epub } = PACKAGES;
/** An RTF letter of the text's lines, a paragraph each. */
const rtf = (text: string) => PACKAGES.rtf(text.split('\n'));
/** A text past the limit: 5 MB of one sentence over and over (a package holding it is a few kilobytes). */
const overLimit = () => numbered(75_000).join(' ');
/** An ordinary text: 3,000 numbered lines (about 200 kB). */
const ordinary = () => numbered(3000).join('\n');
const LAST = `3000. ${LINE}`;
/** An ordinary table: a header and 3,000 rows of short cells. */
const csvTwin = () => ['Line,Note,Animal', ...Array.from({ length: 3000 }, (_, i) => `${i + 1},Ghi chép ${i + 1},fox`)].join('\n');

describe('to-PDF tools refuse a text past the limit and convert its ordinary twin', () => {
  it.each([
    ['any-to-pdf', () => bigFile('server-log.txt', 200), refusedBySize('server-log.txt', 4), () => written('log.txt', ordinary())],
    ['markdown-to-pdf', () => bigFile('dump.md', 20), refusedBySize('dump.md', 4), () => written('notes.md', ordinary())],
    ['excel-to-pdf', () => bigFile('export.csv', 20), refusedBySize('export.csv', 4), () => written('table.csv', csvTwin())],
    ['rtf-to-pdf', () => bigFile('scan.rtf', 200, () => ['{\\rtf1\\ansi ', '}']), refusedBySize('scan.rtf', 32), () => written('letter.rtf', rtf(ordinary()))],
    ['word-to-pdf', () => written('report.docx', docx([overLimit()])), refusedByText('report.docx'), () => written('memo.docx', docx([ordinary()]))],
    ['odt-to-pdf', () => written('minutes.odt', odt([overLimit()])), refusedByText('minutes.odt'), () => written('agenda.odt', odt([ordinary()]))],
    ['epub-to-pdf', () => written('saga.epub', epub([overLimit()])), refusedByText('saga.epub'), () => written('story.epub', epub([ordinary()]))],
  ])('%s', async (tool, hostile, refusal, twin) => {
    const page = await openTool(tool);
    await page.setInputFiles(DROPZONE_INPUT, hostile());
    await page.waitForSelector(PRIMARY, { timeout: 120_000 });
    await page.click(PRIMARY);
    await page.waitForSelector(`.status-alert:has-text(${JSON.stringify(refusal)})`, { timeout: 300_000 });
    expect(await page.locator(DOWNLOAD).count()).toBe(0);

    const other = await openTool(tool);
    await other.setInputFiles(DROPZONE_INPUT, twin());
    await other.waitForSelector(PRIMARY, { timeout: 120_000 });
    const saved = await convertAndSave(other, /\.pdf$/, 600_000);
    run('qpdf', ['--check', saved]);
    const text = flat(execFileSync('pdftotext', [saved, '-'], { encoding: 'utf8', maxBuffer: 64 * 1024 * 1024 }));
    // The last line arrives whole (in a table, its cells side by side).
    expect(text).toContain(tool === 'excel-to-pdf' ? '3000 Ghi chép 3000 fox' : LAST);
  }, 900_000);
});
