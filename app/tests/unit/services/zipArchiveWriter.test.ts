import { execFileSync } from 'node:child_process';
import { unzipSync } from 'fflate';
import { describe, expect, it } from 'vitest';
import { zipFiles } from '../../../src/frame/zipFiles';
import { ZipArchiveWriter } from '../../../src/services/zipArchiveWriter';
import { writeScratch, zipEntriesSeen } from './writtenPdf';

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
    ['packed from blobs', () => zipFiles([{ name: 'báo cáo.pdf', blob: new Blob(['a']) }, { name: 'ảnh/trang 1.png', blob: new Blob(['b']) }])],
  ])('%s, Vietnamese names list right in unzip and Python: entries made on Unix as regular files', async (_how, make) => {
    const file = writeScratch(new Uint8Array(await (await make()).arrayBuffer()), '.zip');
    const names = ['báo cáo.pdf', 'ảnh/trang 1.png'];
    const seen = zipEntriesSeen(file);
    expect(seen.unzip).toEqual(names);
    expect(seen.python).toEqual(names.map((name) => ({ name, host: 3, mode: '0o100644' })));
  });
});
