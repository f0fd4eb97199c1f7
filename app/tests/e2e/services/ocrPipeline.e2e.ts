// The OCR pipeline in the browser with the real engine, its builds and data
// served from the page's root under the page's content security policy.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { GENERATED_DIR, openServicesPage, type ServicesPage } from './servicesPage';
import { characterErrorRate } from './ocrMeasure';

let sp: ServicesPage;

const SETUP = `(async () => {
    const ocr = await import('/src/services/ocrPipeline.ts');
    const docs = await import('/src/services/pdfDocument.ts');
    const open = async (name) => docs.openDocument(await (await fetch('/tests/fixtures/generated/' + name)).arrayBuffer());
    Object.assign(window, { ocr, docs, open });
  })()`;

beforeAll(async () => {
  sp = await openServicesPage(['tesseract.js']);
  await sp.page.evaluate(SETUP);
});

afterAll(async () => {
  await sp?.close();
});

type Fns = Record<string, (...args: any[]) => any>;
declare const ocr: Fns;
declare const docs: Fns;
declare function open(name: string): Promise<{ numPages: number }>;

const pictured = () => readFileSync(path.join(GENERATED_DIR, 'ocr-text-then-picture.txt'), 'utf8');

describe('recognizePdfText', () => {
  it('keeps a text layer in hybrid mode and reads the Vietnamese picture', async () => {
    const run = await sp.page.evaluate(async () => {
      const document = await open('ocr-text-then-picture.pdf');
      const steps: string[] = [];
      try {
        const results = await ocr.recognizePdfText(document, 'vie+eng', (_p: number, _t: number, m: string) => steps.push(m));
        return { results, steps };
      } finally {
        await docs.destroyDocument(document);
      }
    });
    expect(run.results.map((r: { source: string }) => r.source)).toEqual(['native', 'ocr']);
    expect(run.results[0].text).toBe('This page carries its own text layer.\n\nIt is long enough to be kept as it is.');
    const rate = characterErrorRate(run.results[1].text, pictured());
    console.log(`OCR character error rate on the Vietnamese page: ${(rate * 100).toFixed(2)} %`);
    expect(rate, run.results[1].text).toBeLessThan(0.03);
    expect(run.results[1].characterCount).toBe(run.results[1].text.length);
    expect(run.steps).toContain('Loading the OCR model...');
    expect(run.steps.some((s: string) => /^Recognizing text on page 2: \d+%$/.test(s))).toBe(true);
    const workers = await sp.workers();
    // One engine worker (it starts from a blob that loads /tesseract/worker.min.js).
    expect(workers.started.filter((u) => u.startsWith('blob:'))).toHaveLength(1);
  });

  it('reads every page in force-OCR mode, and ends its worker', async () => {
    const before = (await sp.workers()).terminated;
    const sources = await sp.page.evaluate(async () => {
      const document = await open('ocr-text-then-picture.pdf');
      try {
        return (await ocr.recognizePdfText(document, 'eng', undefined, undefined, 'force-ocr')).map((r: { source: string }) => r.source);
      } finally {
        await docs.destroyDocument(document);
      }
    });
    expect(sources).toEqual(['ocr', 'ocr']);
    expect((await sp.workers()).terminated).toBe(before + 1);
  });

  it('stops the worker when cancelled during a recognition', async () => {
    const before = (await sp.workers()).terminated;
    const outcome = await sp.page.evaluate(async () => {
      const document = await open('ocr-text-then-picture.pdf');
      const controller = new AbortController();
      try {
        await ocr.recognizePdfText(
          document,
          'vie+eng',
          (_p: number, _t: number, m: string) => {
            if (m.startsWith('Recognizing text')) controller.abort();
          },
          controller.signal,
          'force-ocr',
        );
        return 'finished';
      } catch (error) {
        return (error as Error).name;
      } finally {
        await docs.destroyDocument(document);
      }
    });
    expect(outcome).toBe('AbortError');
    expect((await sp.workers()).terminated).toBe(before + 1);
  });

  it('hands a new engine the compiled code and unpacked data of earlier runs, and reads the same', async () => {
    const read = () =>
      sp.page.evaluate(async () => {
        const document = await open('ocr-text-then-picture.pdf');
        try {
          return (await ocr.recognizePdfText(document, 'eng', undefined, undefined, 'force-ocr')).map((r: { text: string }) => r.text);
        } finally {
          await docs.destroyDocument(document);
        }
      });
    const first = await read();
    const second = await read();
    const last = (await sp.workers()).warmStarts.at(-1);
    expect(last?.module).toBe(true);
    expect(last?.trained).toEqual(expect.arrayContaining([expect.stringMatching(/\/tesseract\/lang\/eng\.traineddata\.gz$/)]));
    expect(second).toEqual(first);
    expect(first[1].length).toBeGreaterThan(20);
  });

  it('fails, instead of waiting for ever, when the trained data cannot be read', async () => {
    const outcome = await sp.page.evaluate(async () => {
      const document = await open('ocr-text-then-picture.pdf');
      try {
        await ocr.recognizePdfText(document, 'nonexistent', undefined, undefined, 'force-ocr');
        return 'finished';
      } catch (error) {
        return error instanceof Error ? 'failed' : typeof error;
      } finally {
        await docs.destroyDocument(document);
      }
    });
    expect(outcome).toBe('failed');
  });
});
