// A conversion handed the text the screen already extracted writes that
// text and never reads the document's pages again.
import { describe, expect, it } from 'vitest';
import { convertFromPdf } from '../../../src/services/convertFromPdf';
import type { OpenedPdfDocument } from '../../../src/services/pdfDocument';
import { fromPdfJob } from '../../../src/tools/convert/convertJobs';

/** A document whose pages cannot be read: any extraction fails the test. */
const unreadable = new Proxy({ numPages: 300 } as object, {
  get(target, key) {
    if (key in target) return (target as Record<PropertyKey, unknown>)[key];
    if (key === 'then') return undefined;
    throw new Error(`the document was read again (${String(key)})`);
  },
}) as OpenedPdfDocument;

const TEXT = '--- TRANG 1 ---\nXin chào\n--- TRANG 2 ---\nHello';

describe('conversions from text already extracted', () => {
  it.each([
    ['txt', 'report.txt'],
    ['text', 'report.txt'],
    ['md', 'report.md'],
    ['rtf', 'report.rtf'],
    ['html', 'report.html'],
    ['unknown', 'report.txt'],
  ])('%s is written from the text handed in', async (format, name) => {
    const made = await convertFromPdf(unreadable, format, 'report', undefined, undefined, { text: TEXT });
    expect(made.filename).toBe(name);
    expect(made.blob.size).toBeGreaterThan(0);
  });

  it('the screen hands pdf-to-text its preview: the saved text is that text, with the service step reported', async () => {
    const steps: [string, number][] = [];
    const choices = { wordFormat: 'docx', wordMode: 'visual', universalFormat: 'docx', button: 'primary', text: TEXT } as const;
    const job = fromPdfJob('pdf-to-text', unreadable, new File([], 'report.pdf'), choices);
    const made = await job.work(new AbortController().signal, (s, p) => steps.push([s, p]));
    expect(made.filename).toBe('report.txt');
    expect(await made.blob.text()).toBe(TEXT);
    expect(made.blob.type).toBe('text/plain;charset=utf-8;');
    expect(steps.map(([, percent]) => percent)).toEqual([50]);
  });
});
