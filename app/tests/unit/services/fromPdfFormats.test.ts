import { beforeAll, describe, expect, it } from 'vitest';
import { setLanguage } from '../../../src/i18n/language';
import { svgPageFrame, textToEpub, textToHtml, textToMarkdown, textToRtf } from '../../../src/services/fromPdfFormats';
import { strFromU8, unzipSync } from 'fflate';

beforeAll(() => setLanguage('en', { persist: false }));

describe('textToRtf', () => {
  it.each([
    ['braces and backslashes', 'a{b}\\c', 'a\\{b\\}\\\\c'],
    ['a Vietnamese letter', 'ệ', '\\u7879?'],
    ['a character beyond the basic plane as its two code units', '😀', '\\u-10179?\\u-8704?'],
    ['line feeds as paragraphs', 'a\nb', 'a\\par\nb'],
  ])('%s', (_name, text, body) => {
    const rtf = textToRtf(text);
    expect(rtf).toBe(
      '{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}' +
        `\\viewkind4\\uc1\\pard\\sa200\\sl276\\slmult1\\f0\\fs22\\lang1033 ${body}\\par}`,
    );
  });
});

describe('page sections', () => {
  const text = '--- PAGE 1 ---\n\n<one>\n\n--- TRANG 2 ---\n\n--- PAGE 3 ---\n\nthree';

  it('writes Markdown sections for pages with text only, and just the title when all are blank', () => {
    expect(textToMarkdown(text, 'b')).toBe('# b\n\n## Page 1\n\n<one>\n\n---\n\n## Page 3\n\nthree\n\n---\n\n');
    expect(textToMarkdown('--- PAGE 1 ---\n\n--- PAGE 2 ---', 'b')).toBe('# b\n\n');
  });

  it('writes an HTML card per page, blank pages included', () => {
    const html = textToHtml(text, 'b');
    expect(html.split('\n').slice(15, 22)).toEqual([
      '    <h1>b</h1>',
      '    ',
      '      <section class="pdf-page-card">',
      '        <header class="page-header">Page 1</header>',
      '        <div class="page-body">&lt;one&gt;</div>',
      '      </section>',
      '',
    ]);
    expect(html.match(/<section/g)).toHaveLength(3);
    expect(html.endsWith('  </div>\n</body>\n</html>')).toBe(true);
  });

  it('keeps characters XML cannot hold out of the e-book', async () => {
    const epub = unzipSync(new Uint8Array(await (await textToEpub('--- PAGE 1 ---\n\na\u0001b\uD800', 'T\u0002', 'urn:x')).arrayBuffer()));
    expect(Object.keys(epub)[0]).toBe('mimetype');
    expect(strFromU8(epub['OEBPS/chapter.xhtml'])).toContain('<h1>T</h1>\n  <h2>Page 1</h2><p>ab</p>');
  });
});

describe('svgPageFrame', () => {
  it.each([
    [612.4, 791.6, '0 0 612 792'],
    [Number.NaN, -1, '0 0 595 842'],
  ])('a page of %d x %d gets the view box %s', (width, height, viewBox) => {
    expect(svgPageFrame('data:image/png;base64,AA==', width, height)).toContain(`viewBox="${viewBox}"`);
  });
});
