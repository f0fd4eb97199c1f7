import { describe, expect, it } from 'vitest';
import { MessageCatalog } from '../../../src/i18n/language';
import { dropzoneAccessibleName, formatChipLabels, formatFamilies, joinFamilies } from '../../../src/frame/formatChips';

const en = MessageCatalog.en;
const vi = MessageCatalog.vi;

describe('format chips', () => {
  it.each([
    ['.pdf', ['PDF']],
    ['image/jpeg,image/png,image/webp,image/gif,image/bmp,image/svg+xml', ['JPG', 'PNG', 'WEBP', 'GIF', 'BMP', 'SVG']],
    [' .jpeg , .jpg,,image/jpeg, .TIF,.tiff ', ['JPG', 'TIFF']],
    ['', []],
    ['text/plain,markdown', ['PLAIN', 'MARKDOWN']],
  ])('%s → %j', (accept, labels) => {
    expect(formatChipLabels(accept)).toEqual(labels);
  });

  it('groups labels into families in the current language', () => {
    const labels = formatChipLabels('.docx,.doc,.png,.jpg,.svg,.txt,.md,.odt,.ods,.xyz');
    expect(formatFamilies(labels, en)).toEqual(['Word', 'images', 'SVG', 'text', 'OpenDocument', 'XYZ']);
    expect(formatFamilies(labels, vi)).toEqual(['Word', 'hình ảnh', 'SVG', 'văn bản', 'OpenDocument', 'XYZ']);
  });

  it.each([
    [[], ''],
    [['PDF'], 'PDF'],
    [['images', 'SVG'], 'images and SVG'],
    [['Word', 'Excel', 'PowerPoint'], 'Word, Excel and PowerPoint'],
  ])('joins %j as %s', (families, joined) => {
    expect(joinFamilies(families, en)).toBe(joined);
  });

  it('names the zone after its title and the files it adds', () => {
    expect(dropzoneAccessibleName(en.dropzone.defaultTitle, '.pdf', en)).toBe('Drag and drop files here. Add PDF files');
    expect(dropzoneAccessibleName('Thả ảnh', 'image/png,image/svg+xml', vi)).toBe('Thả ảnh. Thêm tệp hình ảnh và SVG');
  });
});
