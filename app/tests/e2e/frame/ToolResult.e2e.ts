// The result screen in the browser: preview, name, saving through the
// fake shell, the icon actions, the DOCX preview and handing the result on.
import { readFileSync } from 'node:fs';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { formatBytes } from '../../../src/catalog/fileTypes';
import { generatedPath } from '../harness';
import { importInto, openFramePage, type FramePage } from '../modulePage';

let frame: FramePage;
let page: Page;

type Demo = typeof import('./resultDemo');
declare const result: Demo;

const fixture = (name: string) => readFileSync(generatedPath(name));

beforeAll(async () => {
  frame = await openFramePage();
  page = frame.page;
  await importInto(page, 'result', '/tests/e2e/frame/resultDemo.tsx');
});

afterAll(async () => {
  await frame?.close();
});

beforeEach(async () => {
  frame.shell.reset();
  await page.evaluate(() => result.unmount());
});

describe('result screen', () => {
  it('previews a PDF and saves it under the edited name with the exact bytes', async () => {
    await page.evaluate(() => result.mountResult('b.pdf', 'report_edited.pdf'));
    const preview = page.locator('img.result-preview-image');
    await preview.waitFor();
    expect(await preview.getAttribute('alt')).toBe('report_edited.pdf');
    expect(await preview.evaluate((img) => (img as HTMLImageElement).naturalWidth)).toBeGreaterThan(1000); // scale 2
    const input = page.getByRole('textbox', { name: 'File name' });
    await input.fill('  my: final  copy ');
    expect(await input.inputValue()).toBe('  my final  copy ');
    expect(await page.locator('.result-name-extension').textContent()).toBe('.pdf');
    await page.getByRole('button', { name: 'Download file' }).click();
    await expect.poll(() => frame.shell.saved.length).toBe(1);
    expect(frame.shell.saved[0].name).toBe('my final copy.pdf');
    expect(frame.shell.saved[0].bytes.equals(fixture('b.pdf'))).toBe(true);
    // The preview names itself after what will be saved.
    expect(await preview.getAttribute('alt')).toBe('my final copy.pdf');
  });

  it('saves under the default name when the field is emptied, and offers print but not share', async () => {
    await page.evaluate(() => result.mountResult('a.pdf', 'a_cropped.pdf'));
    await page.getByRole('textbox', { name: 'File name' }).fill('   ');
    await page.getByRole('button', { name: 'Download file' }).click();
    await expect.poll(() => frame.shell.saved.map((s) => s.name)).toEqual(['a_cropped.pdf']);
    // Print hands the result itself to the shell's print, named as it would be saved.
    await page.getByRole('button', { name: 'Print' }).click();
    await expect.poll(() => frame.shell.printed.length).toBe(1);
    expect(frame.shell.printed[0]).toMatchObject({ copies: '1', orientation: 'auto', title: 'a_cropped.pdf' });
    expect(frame.shell.printed[0].bytes.equals(frame.shell.saved[0].bytes)).toBe(true);
    // This web view has no file sharing.
    expect(await page.getByRole('button', { name: 'Share' }).count()).toBe(0);
    expect(await page.locator('.result-meta').textContent()).toBe(formatBytes(fixture('a.pdf').length));
  });

  it('discard and start over call the screen, the continue list hands the renamed result on', async () => {
    await page.evaluate(() => result.mountResult('c.pdf', 'c_cropped.pdf'));
    await page.getByRole('button', { name: 'Discard this result' }).click();
    await page.getByRole('button', { name: 'Start over' }).click();
    expect(await page.evaluate(() => ({ ...result.record }))).toMatchObject({ discarded: 1, resets: 1 });

    await page.getByRole('textbox', { name: 'File name' }).fill('handed');
    const items = page.locator('.result-continue-item');
    expect(await items.count()).toBe(5); // five at first
    await page.locator('.result-continue-item', { hasText: 'Merge' }).first().click();
    expect(await page.evaluate(() => result.record.selected)).toEqual(['merge']);
    const handed = await page.evaluate(() => result.handedTo('merge'));
    expect(handed.map((f) => [f.name, f.type])).toEqual([['handed.pdf', 'application/pdf']]);
    expect(Buffer.from(handed[0].bytes).equals(fixture('c.pdf'))).toBe(true);
  });

  it('has no continue list without onSelectTool, and a placeholder for a damaged PDF', async () => {
    await page.evaluate(() => result.mountResult('damaged.pdf', 'broken.pdf', false));
    await page.locator('.result-preview-placeholder').waitFor();
    expect(await page.locator('.result-continue-section').count()).toBe(0);
    expect(await page.locator('.result-preview-placeholder').count()).toBe(1);
    expect(await page.locator('.result-preview-image').count()).toBe(0);
  });

  it('previews a DOCX result whose links never navigate; a 12 MB DOCX shows the placeholder', async () => {
    const before = page.url();
    await page.evaluate(() => result.mountResult('docx-with-link.docx', 'report.docx'));
    const link = page.locator('.result-preview-docx-page a', { hasText: 'the outside link' });
    await link.waitFor();
    expect(await page.locator('.result-preview-docx-page section').count()).toBeGreaterThan(0);
    expect(await page.locator('.result-preview-docx-page').evaluate((e) => (e as HTMLElement).style.transform)).toMatch(/^scale\(/);
    // What the web view does with a click is decided by the time the event
    // has passed the window: each is seen there, with its default prevented.
    await page.evaluate(() => {
      const seen: string[] = [];
      (window as unknown as { linkEvents: string[] }).linkEvents = seen;
      for (const type of ['click', 'auxclick']) {
        window.addEventListener(type, (event) => seen.push(`${event.type} ${event.defaultPrevented}`));
      }
    });
    await link.click();
    await link.click({ button: 'middle' });
    await page.waitForFunction(() => (window as unknown as { linkEvents: string[] }).linkEvents.length >= 2);
    expect(await page.evaluate(() => (window as unknown as { linkEvents: string[] }).linkEvents)).toEqual([
      'click true',
      'auxclick true',
    ]);
    expect(page.url()).toBe(before);
    expect(frame.page.context().pages()).toHaveLength(1);
    // A DOCX result offers neither print nor export.
    expect(await page.getByRole('button', { name: 'Print' }).count()).toBe(0);
    expect(await page.locator('.result-export').count()).toBe(0);

    await page.evaluate(() => result.mountResult(new Uint8Array(12 * 1024 * 1024), 'big.docx'));
    await page.locator('.result-preview-placeholder').waitFor();
    expect(await page.locator('.result-preview-docx').count()).toBe(0);
  });

  it('falls back to the placeholder when the DOCX cannot be read', async () => {
    await page.evaluate(() => result.mountResult(new Uint8Array([1, 2, 3, 4]), 'bad.docx'));
    await page.locator('.result-preview-placeholder').waitFor();
    expect(frame.errors.filter((e) => !e.includes('404'))).toEqual([]);
  });
});
