// Text extraction in the browser, where the library reads the character
// maps and font data from the page's own served folders.
import { afterAll, beforeAll, expect, it } from 'vitest';
import { openServicesPage, type ServicesPage } from './servicesPage';

let sp: ServicesPage;

beforeAll(async () => {
  sp = await openServicesPage();
});

afterAll(async () => {
  await sp?.close();
});

async function extract(file: string): Promise<string> {
  return sp.page.evaluate(`(async () => {
    const { openDocument, destroyDocument } = await import('/src/services/pdfDocument.ts');
    const { extractText } = await import('/src/services/extractText.ts');
    const data = new Uint8Array(await (await fetch('/tests/fixtures/generated/${file}')).arrayBuffer());
    const doc = await openDocument(data);
    try {
      return await extractText(doc);
    } finally {
      await destroyDocument(doc);
    }
  })()`);
}

it.each([
  ['hello-then-empty-page.pdf', '--- PAGE 1 ---\n\nHello\n\n--- PAGE 2 ---'],
  ['cjk-non-embedded-font.pdf', '--- PAGE 1 ---\n\n日本語'],
])('extracts %s through the served character maps', async (file, expected) => {
  expect(await extract(file)).toBe(expected);
  expect(sp.messages.filter((m) => /cmap|standard font|fake worker/i.test(m))).toEqual([]);
});
