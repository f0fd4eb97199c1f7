import { strToU8, zipSync } from 'fflate';
import { beforeAll, describe, expect, it } from 'vitest';
import { setLanguage } from '../../../src/i18n/language';
import { openZipPackage } from '../../../src/services/zipPackage';

beforeAll(() => setLanguage('en'));

const DAMAGED = '"doc.docx" is damaged or is not a valid document package.';
const TOO_LARGE = '"doc.docx" unpacks to too much data (over 256 MB or 10,000 entries) and was not opened.';

/** Sets the declared uncompressed size of the first entry, in its central record and local header. */
function declareSize(zip: Uint8Array, size: number): Uint8Array {
  const out = zip.slice();
  const view = new DataView(out.buffer);
  view.setUint32(22, size, true);
  for (let at = out.length - 22; at > 0; at--) {
    if (view.getUint32(at, true) === 0x02014b50) {
      view.setUint32(at + 24, size, true);
      break;
    }
  }
  return out;
}

describe('openZipPackage', () => {
  it('lists entries and reads stored and deflated ones', () => {
    const bytes = zipSync({ 'a.txt': strToU8('stored Tiếng'), 'b/c.xml': [strToU8('<x/>'.repeat(100)), { level: 9 }] }, { level: 0 });
    const zip = openZipPackage(bytes, 'doc.docx');
    expect(zip.paths).toEqual(['a.txt', 'b/c.xml']);
    expect(zip.readText('a.txt')).toBe('stored Tiếng');
    expect(zip.readText('b/c.xml')).toBe('<x/>'.repeat(100));
    expect(zip.readText('missing')).toBeUndefined();
  });

  it.each([
    ['no ZIP at all', () => strToU8('plain text, not a package')],
    ['a package cut short', () => zipSync({ 'a.txt': strToU8('x'.repeat(5000)) }, { level: 0 }).slice(0, 200)],
    [
      'an entry whose data is damaged',
      () => {
        const zip = zipSync({ 'a.txt': [strToU8('hello hello hello hello'), { level: 9 }] });
        zip.fill(0xff, 40, 50);
        return zip;
      },
    ],
    ['an entry that inflates past its declared size', () => declareSize(zipSync({ 'a.txt': [new Uint8Array(5000), { level: 9 }] }), 100)],
  ])('fails as damaged for %s', (_, make) => {
    expect(() => {
      const zip = openZipPackage(make(), 'doc.docx');
      for (const p of zip.paths) zip.readBytes(p);
    }).toThrow(DAMAGED);
  });

  it('refuses packages past the entry and size limits', () => {
    const many = zipSync(Object.fromEntries(Array.from({ length: 11 }, (_, i) => [`e${i}`, strToU8('x')])));
    expect(() => openZipPackage(many, 'doc.docx', { entries: 10, bytes: 1000 })).toThrow(TOO_LARGE);
    const big = zipSync({ a: new Uint8Array(600), b: new Uint8Array(600) });
    expect(() => openZipPackage(big, 'doc.docx', { entries: 10, bytes: 1000 })).toThrow(TOO_LARGE);
    // The real limit: a bomb of 300 MB of zeros declared honestly.
    const bomb = zipSync({ 'word/document.xml': [new Uint8Array(300 * 1024 * 1024), { level: 9 }] });
    expect(() => openZipPackage(bomb, 'doc.docx')).toThrow(TOO_LARGE);
  });
});
