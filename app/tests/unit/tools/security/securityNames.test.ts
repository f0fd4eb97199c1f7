import { beforeAll, describe, expect, it } from 'vitest';
import { setLanguage } from '../../../../src/i18n/language';
import { percentOf, resultNameFor, securityFileError } from '../../../../src/tools/security/securityNames';

beforeAll(() => setLanguage('en'));

describe('security screen names', () => {
  it.each([
    ['protect-pdf', 'Report.PDF', 'Report-protected.pdf'],
    ['unlock-pdf', 'a.pdf.pdf', 'a.pdf-unlocked.pdf'],
    ['flatten-pdf', 'Đơn đăng ký.pdf', 'Đơn đăng ký-flattened.pdf'],
    ['pdf-ocr', 'scan.Pdf', 'scan-ocr.txt'],
  ] as const)('%s of %s is %s', (tool, name, expected) => {
    expect(resultNameFor(tool, name)).toBe(expected);
  });

  it('refuses a missing file or one not named .pdf, accepts any letter case', () => {
    const file = (name: string) => new File(['x'], name);
    expect(securityFileError(undefined)).toBe('Please choose a .PDF file!');
    expect(securityFileError(file('notes.txt'))).toBe('Please choose a .PDF file!');
    expect(securityFileError(file('pdf'))).toBe('Please choose a .PDF file!');
    expect(securityFileError(file('SCAN.PDF'))).toBeNull();
  });

  it('rounds page progress to whole percents', () => {
    expect([percentOf(1, 3), percentOf(2, 3), percentOf(3, 3), percentOf(1, 0)]).toEqual([33, 67, 100, 0]);
  });
});
