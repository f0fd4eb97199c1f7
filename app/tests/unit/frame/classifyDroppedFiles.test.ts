import { beforeEach, describe, expect, it } from 'vitest';
import { setLanguage } from '../../../src/i18n/language';
import { classifyDroppedFiles } from '../../../src/frame/classifyDroppedFiles';

const file = (name: string) => new File(['x'], name);

beforeEach(() => setLanguage('en', { persist: false }));

describe('classifyDroppedFiles', () => {
  it.each([
    { given: [], manyPdfs: false, message: 'No file selected.' },
    { given: ['a.pdf', 'b.png'], manyPdfs: true, message: 'Choose either PDFs or images, not both at once.' },
    { given: ['a.pdf', 'b.pdf'], manyPdfs: false, message: 'Only one PDF file can be processed at a time.' },
    { given: ['anim.gif'], manyPdfs: false, message: 'Only PDF files or JPG, PNG, WebP images are accepted.' },
    { given: ['.pdf'], manyPdfs: false, message: 'Only PDF files or JPG, PNG, WebP images are accepted.' },
    { given: ['a.png', 'notes.txt'], manyPdfs: false, message: 'Only PDF files or JPG, PNG, WebP images are accepted.' },
  ])('rejects $given (manyPdfs $manyPdfs)', ({ given, manyPdfs, message }) => {
    expect(classifyDroppedFiles(given.map(file), { manyPdfs })).toEqual({ kind: 'error', message });
  });

  it('sorts one PDF, several PDFs and images', () => {
    const one = file('Scan.PDF');
    expect(classifyDroppedFiles([one])).toEqual({ kind: 'pdf', file: one });
    const two = [file('a.pdf'), file('b.pdf')];
    expect(classifyDroppedFiles(two, { manyPdfs: true })).toEqual({ kind: 'pdfs', files: two });
    const images = [file('a.JPEG'), file('b.webp'), file('c.png')];
    expect(classifyDroppedFiles(images)).toEqual({ kind: 'images', files: images });
  });
});
