// The security and OCR screen in the built page: protect, unlock, flatten
// and OCR through the screen, saved through the shell and checked with qpdf
// and poppler; refusals and wrong passwords shown as the status line.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { generatedPath } from '../harness';
import { usePageSuite } from '../pageSuite';
import { characterErrorRate } from '../services/ocrMeasure';

const DROPZONE_INPUT = '.dropzone-container input[type=file]';
const STATUS = '.status-alert.error';
const RUN = '.tool-bottom-actions .btn-primary';

const suite = usePageSuite({ scratch: 'zarvo-security-' });

async function openTool(tool: string, fixture: string): Promise<Page> {
  const opened = await suite.open({ path: `/${tool}`, storage: { 'zarvo-lang': 'en' } });
  const page = opened.page;
  await page.setInputFiles(DROPZONE_INPUT, generatedPath(fixture));
  await page.waitForSelector('.tool-ready-box');
  return page;
}

/** Downloads the result and answers its saved name and its path on disk. */
async function saveResult(page: Page, button: string): Promise<{ name: string; file: string }> {
  await page.click(button);
  return suite.savedFile();
}

function run(cmd: string, args: string[]): string {
  return execFileSync(cmd, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
}

describe('security screen', () => {
  it('protects with a password: refuses a mismatch, then encrypts with AES-256', async () => {
    const page = await openTool('protect-pdf', 'b.pdf');
    await expect.poll(() => page.textContent('.ready-file-badge')).toContain('3 pages');
    const [password, confirmation] = await page.$$('.security-options input[type=password]');
    await password.fill('abc');
    await confirmation.fill('abd');
    await page.click(RUN);
    await expect.poll(() => page.textContent(STATUS)).toBe('The passwords do not match!');
    await confirmation.fill('abc');
    await page.click(RUN);
    await page.waitForSelector('.conversion-success-card', { timeout: 120_000 });
    const { name, file } = await saveResult(page, '.success-action-buttons .btn-primary');
    expect(name).toBe('b-protected.pdf');
    expect(run('qpdf', ['--password=abc', '--show-encryption', file])).toMatch(/^R = 6$/m);
  });

  it('shows the wrong-password text, keeps the file, then unlocks losslessly on Enter in the password box', async () => {
    const page = await openTool('unlock-pdf', 'user-password.pdf');
    // A file that needs a password to be opened has no known page count: none is shown.
    await page.waitForSelector('.ready-file-badge .pill-size');
    expect(await page.locator('.ready-file-badge .pill-count').count()).toBe(0);
    await page.fill('.security-options input[type=password]', 'nope');
    await page.click(RUN);
    await expect
      .poll(() => page.textContent(STATUS), { timeout: 120_000 })
      .toBe('The password is wrong, or the document needs its owner password!');
    // Enter in the box does what the Unlock button does.
    await page.fill('.security-options input[type=password]', 'secret');
    await page.press('.security-options input[type=password]', 'Enter');
    await page.waitForSelector('.conversion-success-card', { timeout: 120_000 });
    const { name, file } = await saveResult(page, '.success-action-buttons .btn-primary');
    expect(name).toBe('user-password-unlocked.pdf');
    expect(run('qpdf', ['--show-encryption', file])).toMatch(/File is not encrypted/);
    expect(run('pdftotext', [file, '-'])).toMatch(/a1[\s\S]*a2/);
  });

  it('flattens every page into a picture of the same size', async () => {
    const page = await openTool('flatten-pdf', 'rotated-90.pdf');
    await page.click('.radio-pill:has(input[value="full-visual"])');
    await page.click(RUN);
    await page.waitForSelector('.conversion-success-card', { timeout: 120_000 });
    const { name, file } = await saveResult(page, '.success-action-buttons .btn-primary');
    expect(name).toBe('rotated-90-flattened.pdf');
    run('qpdf', ['--check', file]);
    expect(run('pdfinfo', [file])).toMatch(/Page size:\s+841\.89 x 595\.28 pts/);
    expect(run('pdfimages', ['-list', file])).toMatch(/jpeg/);
  });

  it('refuses a file not named .pdf', async () => {
    const opened = await suite.open({ path: '/protect-pdf', storage: { 'zarvo-lang': 'en' } });
    await opened.page.setInputFiles(DROPZONE_INPUT, { name: 'notes.txt', mimeType: 'text/plain', buffer: Buffer.from('x') });
    await expect.poll(() => opened.page.textContent(STATUS)).toBe('Please choose a .PDF file!');
    expect(await opened.page.$('.tool-ready-box')).toBeNull();
  });
});

describe('OCR screen', () => {
  it('keeps the text layer, reads the picture page, copies and downloads the text', async () => {
    const page = await openTool('pdf-ocr', 'ocr-text-then-picture.pdf');
    await page.click(RUN);
    await page.waitForSelector('.ocr-results-container', { timeout: 120_000 });
    const pills = await page.$$eval('.ocr-source-pill', (nodes) => nodes.map((n) => n.className));
    expect(pills).toEqual(['ocr-source-pill is-native', 'ocr-source-pill is-ocr']);
    await page.click('.ocr-page-card >> nth=1 >> .ocr-copy-btn');
    await expect.poll(() => page.textContent('.ocr-page-card >> nth=1 >> .ocr-copy-btn')).toBe('Copied');
    const { name, file } = await saveResult(page, '.ocr-results-head .btn-primary');
    expect(name).toBe('ocr-text-then-picture-ocr.txt');
    const text = readFileSync(file, 'utf8');
    expect(text.startsWith('--- PAGE 1 ---\nThis page carries its own text layer.')).toBe(true);
    const second = text.split('--- PAGE 2 ---\n')[1];
    expect(characterErrorRate(second, readFileSync(generatedPath('ocr-text-then-picture.txt'), 'utf8'))).toBeLessThan(0.03);
  });

  it('cancels a run during recognition', async () => {
    const page = await openTool('pdf-ocr', 'ocr-text-then-picture.pdf');
    await page.click('.radio-pill:has(input[value="force-ocr"])');
    await page.click(RUN);
    await page.waitForFunction(() => /Recognizing text|Loading the OCR model/.test(document.querySelector('.processing-step-desc')?.textContent ?? ''), null, {
      timeout: 120_000,
    });
    await page.click('.cancel-processing-btn');
    await expect.poll(() => page.textContent(STATUS)).toBe('Cancelled.');
    // The file and the options stay for another run.
    expect(await page.isChecked('input[value="force-ocr"]')).toBe(true);
  });
});
