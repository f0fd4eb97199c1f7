import { execFileSync } from 'node:child_process';
import { unzipSync } from 'fflate';
import { beforeAll, describe, expect, it, vi } from 'vitest';
import { zipFiles } from '../../../src/frame/zipFiles';
import { setLanguage } from '../../../src/i18n/language';
import { convertFromPdf } from '../../../src/services/convertFromPdf';
import { splitToZip } from '../../../src/services/pageOperations';
import type { OpenedPdfDocument } from '../../../src/services/pdfDocument';
import { archiveEntryName, ZipArchiveWriter } from '../../../src/services/zipArchiveWriter';
import { fixtureBytes, writeScratch, zipEntriesSeen } from './writtenPdf';

// The picture roads of the conversion from PDF, without drawing: each page is a tiny picture.
vi.mock('../../../src/services/renderPageImage', () => ({
  renderPageImage: async () => new Blob([new Uint8Array([0x89, 0x50, 0x4e, 0x47])], { type: 'image/png' }),
}));
vi.mock('../../../src/services/pageSize', () => ({ pageSize: async () => ({ width: 595, height: 842 }) }));

describe('ZipArchiveWriter', () => {
  it('stores entries under UTF-8 names, a later entry replacing one of the same name', async () => {
    const zip = new ZipArchiveWriter()
      .file('trang_1.txt', 'first')
      .file('Báo cáo/ảnh.txt', new TextEncoder().encode('ảnh'))
      .file('trang_1.txt', 'again');
    const blob = await zip.generate();
    expect(blob.type).toBe('application/zip');
    const bytes = new Uint8Array(await blob.arrayBuffer());
    const file = writeScratch(bytes, '.zip');
    const listing = execFileSync('unzip', ['-v', file], { encoding: 'utf8' });
    expect(listing.match(/ Stored /g)).toHaveLength(2);
    // The first local header (the UTF-8 name) carries the "name is UTF-8" flag.
    expect((bytes[6] | (bytes[7] << 8)) & 0x800).toBe(0x800);
    const entries = unzipSync(bytes);
    expect(Object.keys(entries)).toEqual(['Báo cáo/ảnh.txt', 'trang_1.txt']);
    expect(new TextDecoder().decode(entries['trang_1.txt'])).toBe('again');
    execFileSync('unzip', ['-tq', file]);
  });

  it('deflates when asked', () => {
    const text = 'abc'.repeat(10_000);
    const stored = new ZipArchiveWriter().file('a.txt', text).toBytes();
    const deflated = new ZipArchiveWriter().file('a.txt', text).toBytes({ compression: 'DEFLATE', level: 6 });
    expect(deflated.length).toBeLessThan(stored.length / 10);
    expect(new TextDecoder().decode(unzipSync(deflated)['a.txt'])).toBe(text);
  });

  it.each([
    ['stored', () => new ZipArchiveWriter().file('báo cáo.pdf', 'a').file('ảnh/trang 1.png', 'b').generate()],
    ['deflated', () => new ZipArchiveWriter().file('báo cáo.pdf', 'a').file('ảnh/trang 1.png', 'b').generate({ compression: 'DEFLATE' })],
  ])('%s, Vietnamese names list right in unzip and Python: entries made on Unix as regular files', async (_how, make) => {
    const file = writeScratch(new Uint8Array(await (await make()).arrayBuffer()), '.zip');
    const names = ['báo cáo.pdf', 'ảnh/trang 1.png'];
    const seen = zipEntriesSeen(file);
    expect(seen.unzip).toEqual(names);
    expect(seen.python).toEqual(names.map((name) => ({ name, host: 3, mode: '0o100644' })));
  });
});

/** Entry names as `unzip -Z1` and `zipinfo` list them (both must agree). */
function listedNames(bytes: Uint8Array): string[] {
  const file = writeScratch(bytes, '.zip');
  const seen = zipEntriesSeen(file);
  const zipinfo = execFileSync('zipinfo', ['-1', file], { encoding: 'utf8', env: { ...process.env, LC_ALL: 'C.UTF-8' } });
  expect(zipinfo.split('\n').filter((line) => line !== '')).toEqual(seen.unzip);
  expect(seen.python.map((entry) => entry.name)).toEqual(seen.unzip);
  return seen.unzip;
}

/** A name that an unzip tool writes inside its folder: no separator, no control character, no drive. */
const staysInFolder = (name: string) => !/[/\\\p{Cc}]/u.test(name) && !/^[A-Za-z]:/.test(name) && name !== '..' && name !== '.';

describe('entries named after a person\'s file', () => {
  // The SVG pages read their pictures as data addresses, which the DOM emulation does not.
  beforeAll(() => {
    vi.stubGlobal(
      'FileReader',
      class {
        result: string | null = null;
        onload: (() => void) | null = null;
        onerror: (() => void) | null = null;
        readAsDataURL(blob: Blob) {
          void blob.arrayBuffer().then((bytes) => {
            this.result = `data:${blob.type};base64,${Buffer.from(bytes).toString('base64')}`;
            this.onload?.();
          });
        }
      },
    );
  });
  // [the file's stem, the stem as it is written in entry names]
  const stems = [
    ['..\\..\\evil', '.._.._evil'],
    ['../../evil', '.._.._evil'],
    ['/etc/evil', '_etc_evil'],
    ['C:evil', 'C_evil'],
    ['tab\there\u0007\u009b', 'tab_here__'],
    // Ordinary names stay as they are.
    ['báo cáo quý 1', 'báo cáo quý 1'],
    ['Hồ Chí Minh (bản cuối) v2.1', 'Hồ Chí Minh (bản cuối) v2.1'],
    ['..hidden-looking', '..hidden-looking'],
  ] as const;

  it.each(stems)('split parts of %j stay in the archive\'s folder', async (stem, written) => {
    const source = new File([fixtureBytes('twenty.pdf')], `${stem}.pdf`, { type: 'application/pdf' });
    const zip = await splitToZip(source, [[1], [2, 3]]);
    const names = listedNames(new Uint8Array(await zip.arrayBuffer()));
    expect(names).toEqual([`${written}_phan_01_trang_1.pdf`, `${written}_phan_02_trang_2-3.pdf`]);
    expect(names.every(staysInFolder)).toBe(true);
  });

  it.each(stems.flatMap(([stem, written]) => (['png', 'jpg', 'svg'] as const).map((format) => [format, stem, written] as const)))(
    '%s pages of %j stay in the archive\'s folder',
    async (format, stem, written) => {
      setLanguage('en');
      const result = await convertFromPdf({ numPages: 2 } as OpenedPdfDocument, format, stem);
      const names = listedNames(new Uint8Array(await result.blob.arrayBuffer()));
      expect(names).toEqual([1, 2].map((k) => `${written}_trang_${k}.${format}`));
      expect(names.every(staysInFolder)).toBe(true);
    },
  );

  it('packed files keep ordinary names and stay distinct when their safe names meet', async () => {
    const names = ['ảnh đẹp.png', 'a/b.png', 'a\\b.png', 'A_b.png', '..', '', 'C:x.png', 'line\nbreak.png'];
    const zip = await zipFiles(names.map((name) => ({ name, blob: new Blob([name]) })));
    const listed = listedNames(new Uint8Array(await zip.arrayBuffer()));
    expect(listed).toEqual(['ảnh đẹp.png', 'a_b.png', 'a_b (2).png', 'A_b (3).png', '_', '_ (2)', 'C_x.png', 'line_break.png']);
    expect(listed.every(staysInFolder)).toBe(true);
  });

  it.each([
    ['a name with a separator', 'a/b.pdf', 'a_b.pdf'],
    ['a backslash', 'a\\b.pdf', 'a_b.pdf'],
    ['two dots', '..', '_'],
    ['one dot', '.', '_'],
    ['nothing', '', '_'],
    ['a drive letter', 'd:report.pdf', 'd_report.pdf'],
    ['a colon later on', 'report:final.pdf', 'report:final.pdf'],
    ['a Vietnamese name', 'Báo cáo tài chính.pdf', 'Báo cáo tài chính.pdf'],
  ])('%s: %j is written as %j', (_what, name, written) => {
    expect(archiveEntryName(name)).toBe(written);
  });

  it.each(['../x', '/x', 'a\\x', 'a//x', 'C:x', 'a/./x', 'a\u0000x'])('the writer refuses the entry path %j', (name) => {
    expect(() => new ZipArchiveWriter().file(name, 'x')).toThrow('not an archive entry path');
  });
});
