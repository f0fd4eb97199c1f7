import { execFileSync, spawnSync } from 'node:child_process';
import { PDFDocument, PDFName } from 'pdf-lib';
import { beforeAll, describe, expect, it } from 'vitest';
import { setLanguage } from '../../../src/i18n/language';
import {
  convertToPdfA,
  flattenPdf,
  PDFA_CREATOR,
  PDFA_PRODUCER,
  PDFA_XMP_PACKET,
  protectPdf,
  unlockPdf,
} from '../../../src/services/securityOperations';
import { checkPdf, fixtureFile, pdfText, serveAppAssets, writeScratch } from './writtenPdf';

beforeAll(async () => {
  await serveAppAssets();
  setLanguage('en');
});

function run(cmd: string, args: string[]): string {
  return execFileSync(cmd, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
}

async function bytesOf(blob: Blob): Promise<Uint8Array> {
  return new Uint8Array(await blob.arrayBuffer());
}

function pageSizes(file: string): string[] {
  const info = run('pdfinfo', ['-f', '1', '-l', '99', file]);
  return [...info.matchAll(/^Page\s+\d+ size:\s+([\d.]+) x ([\d.]+)/gm)].map((m) => `${m[1]}x${m[2]}`);
}

describe('protectPdf and unlockPdf', () => {
  it.each(['pass word', '@x', '--x', 'mậtkhẩu', ' lead'])(
    'encrypt with AES-256 and open again with %j',
    async (password) => {
      const source = fixtureFile('b.pdf');
      const sourceText = pdfText(writeScratch(await bytesOf(source)));

      const locked = await protectPdf(source, password);
      expect(locked.type).toBe('application/pdf');
      const lockedFile = writeScratch(await bytesOf(locked));
      const shown = run('qpdf', [`--password=${password}`, '--show-encryption', lockedFile]);
      expect(shown).toMatch(/^R = 6$/m);
      expect(shown).toMatch(/stream encryption method: AESv3/);
      // Without the password the file does not open.
      expect(() => run('qpdf', ['--check', lockedFile])).toThrow();
      const restored = writeScratch(new Uint8Array(0));
      run('qpdf', [`--password=${password}`, '--decrypt', lockedFile, restored]);
      expect(checkPdf(restored).pages).toBe(3);

      const unlocked = await unlockPdf(new File([locked], 'b-protected.pdf'), password);
      const unlockedFile = writeScratch(await bytesOf(unlocked));
      expect(run('qpdf', ['--show-encryption', unlockedFile])).toMatch(/File is not encrypted/);
      expect(checkPdf(unlockedFile).pages).toBe(3);
      expect(pdfText(unlockedFile)).toBe(sourceText);
    },
  );

  it.each([
    ['empty', ''],
    ['three spaces', '   '],
  ])('refuses an %s password', async (_label, password) => {
    await expect(protectPdf(fixtureFile('a.pdf'), password)).rejects.toThrow('Please enter a password!');
  });

  it.each(['user-password.pdf', 'damaged.pdf', 'not-a-pdf.pdf'])('names %s when it cannot be encrypted', async (name) => {
    await expect(protectPdf(fixtureFile(name), 'abc')).rejects.toThrow(`Could not encrypt "${name}"`);
  });

  it('unlocks with the owner password and with the user password, keeping text', async () => {
    for (const password of ['secret', 'owner-secret']) {
      const out = writeScratch(await bytesOf(await unlockPdf(fixtureFile('user-password.pdf'), password)));
      expect(checkPdf(out).pages).toBe(2);
      expect(pdfText(out)).toMatch(/a1[\s\S]*a2/);
    }
  });

  it.each([
    ['a user password', 'user-password.pdf', 'nope'],
    ['no password for a user password', 'user-password.pdf', ''],
    ['an owner password only', 'owner-password-only.pdf', 'nope'],
  ])('tells a wrong password apart (%s)', async (_label, name, password) => {
    await expect(unlockPdf(fixtureFile(name), password)).rejects.toThrow(
      'The password is wrong, or the document needs its owner password!',
    );
  });

  it('reports the pages once decrypted, and fails clearly on a damaged file', async () => {
    const reports: [number, number][] = [];
    await unlockPdf(fixtureFile('owner-password-only.pdf'), '', (done, total) => reports.push([done, total]));
    expect(reports).toEqual([[3, 3]]);
    await expect(unlockPdf(fixtureFile('damaged.pdf'), 'x')).rejects.toThrow('Could not read the PDF');
  });
});

describe('flattenPdf form-only', () => {
  it('draws a Vietnamese value into the page and leaves no field', async () => {
    const source = fixtureFile('form-vietnamese.pdf');
    const reports: number[] = [];
    const out = writeScratch(await bytesOf(await flattenPdf(source, 'form-only', () => reports.push(1))));
    expect(reports).toEqual([]);
    checkPdf(out);
    const json = JSON.parse(run('qpdf', ['--json', out])) as { acroform: { fields: unknown[] } };
    expect(json.acroform.fields).toEqual([]);
    expect(pdfText(out)).toContain('Nguyễn Thị Hương Giang');
    expect(pageSizes(out)).toEqual(pageSizes(writeScratch(await bytesOf(source))));
    // The removed widgets are no longer listed among the page's annotations.
    expect(spawnSync('pdftotext', [out, '-'], { encoding: 'utf8' }).stderr).toBe('');
  });

  it('rewrites a file without a form with the same content, and decrypts an owner-password file first', async () => {
    const plain = writeScratch(await bytesOf(await flattenPdf(fixtureFile('a.pdf'))));
    expect(pdfText(plain)).toMatch(/a1[\s\S]*a2/);
    // No empty form is added to a file that had none.
    expect((JSON.parse(run('qpdf', ['--json', plain])) as { acroform: { hasacroform: boolean } }).acroform.hasacroform).toBe(false);
    const owner = writeScratch(await bytesOf(await flattenPdf(fixtureFile('owner-password-only.pdf'))));
    expect(run('qpdf', ['--show-encryption', owner])).toMatch(/File is not encrypted/);
    expect(pdfText(owner)).toMatch(/b1[\s\S]*b3/);
  });

  it('fails instead of reporting success when a field is left', async () => {
    // A widget that no page lists and that names no page cannot be drawn.
    const doc = await PDFDocument.create();
    const page = doc.addPage([300, 300]);
    const field = doc.getForm().createTextField('orphan');
    field.addToPage(page, { x: 10, y: 10, width: 100, height: 20 });
    page.node.delete(PDFName.of('Annots'));
    for (const widget of field.acroField.getWidgets()) widget.dict.delete(PDFName.of('P'));
    const bytes = await doc.save();
    await expect(flattenPdf(new File([bytes as Uint8Array<ArrayBuffer>], 'orphan.pdf'))).rejects.toThrow(
      'Could not flatten the form: these fields are left: orphan.',
    );
  });

  it.each(['user-password.pdf', 'damaged.pdf'])('refuses %s clearly', async (name) => {
    await expect(flattenPdf(fixtureFile(name))).rejects.toThrow('Could not read the PDF');
  });
});

describe('convertToPdfA', () => {
  it('identifies the file as PDF/A-1b, without object streams', async () => {
    // A file that already has metadata: the catalog points to the new packet.
    const doc = await PDFDocument.load(await bytesOf(fixtureFile('a.pdf')));
    doc.catalog.set(doc.context.obj('Metadata'), doc.context.register(doc.context.stream('<old/>', { Type: 'Metadata' })));
    const out = writeScratch(await bytesOf(await convertToPdfA(new File([(await doc.save()) as Uint8Array<ArrayBuffer>], 'a.pdf'))));
    checkPdf(out);
    const exif = JSON.parse(run('exiftool', ['-j', '-XMP-pdfaid:all', '-PDF:Creator', '-PDF:Producer', out]))[0];
    expect(exif).toMatchObject({ Part: 1, Conformance: 'B', Creator: PDFA_CREATOR, Producer: PDFA_PRODUCER });
    const raw = Buffer.from(await bytesOf(await convertToPdfA(fixtureFile('a.pdf')))).toString('latin1');
    expect(raw).not.toMatch(/\/ObjStm/);
    expect(raw).toContain(PDFA_XMP_PACKET);
  });

  it('decrypts an owner-password file first and refuses a user-password one', async () => {
    const out = writeScratch(await bytesOf(await convertToPdfA(fixtureFile('owner-password-only.pdf'))));
    expect(run('qpdf', ['--show-encryption', out])).toMatch(/File is not encrypted/);
    expect(checkPdf(out).pages).toBe(3);
    await expect(convertToPdfA(fixtureFile('user-password.pdf'))).rejects.toThrow('Could not read the PDF');
  });
});
