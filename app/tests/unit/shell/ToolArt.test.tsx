import { renderToStaticMarkup } from 'react-dom/server';
import { afterEach, describe, expect, it } from 'vitest';
import { alwaysHiddenToolIds, ToolCatalog } from '../../../src/catalog/toolCatalog';
import { setLanguage } from '../../../src/i18n/language';
import { ToolArt } from '../../../src/shell/ToolArt';
import { ArtFormats, artKindOf, customArtIds } from '../../../src/shell/toolArtKinds';

afterEach(() => setLanguage('vi', { persist: false }));

/** The chip texts of a drawing, in document order. */
function chipTexts(markup: string): string[] {
  return [...markup.matchAll(/<text[^>]*>([^<]*)<\/text>/g)].map((m) => m[1]);
}

describe('artKindOf', () => {
  it.each([
    ['merge', 'custom', undefined, undefined],
    ['view-pdf', 'custom', undefined, undefined],
    ['pdf-to-word', 'convert', 'W', 'both'],
    ['word-to-pdf', 'convert', 'W', 'both'],
    ['pdf-to-tiff', 'convert', 'TIFF', 'from-pdf'],
    ['heic-to-pdf', 'convert', 'HEIC', 'to-pdf'],
    ['xls-to-pdf', 'convert', 'XLS', 'to-pdf'],
    ['pdf-to-any', 'convert', 'ALL', 'both'],
    ['pdf-to-nothing', 'fallback', undefined, undefined],
    ['toString-to-pdf', 'fallback', undefined, undefined],
  ])('%s is %s art', (id, kind, label, direction) => {
    const art = artKindOf(id);
    expect(art.kind).toBe(kind);
    if (art.kind === 'convert') {
      expect(art.format.label).toBe(label);
      expect(art.direction).toBe(direction);
    }
  });

  it('labels each format key as the tool drawings show it', () => {
    const labels = Object.fromEntries(Object.entries(ArtFormats).map(([key, format]) => [key, format.label]));
    expect(labels).toEqual({
      word: 'W', docx: 'W', powerpoint: 'P', pptx: 'P', excel: 'X', xlsx: 'X', xls: 'XLS', text: 'TXT', rtf: 'RTF',
      epub: 'EPUB', html: 'HTML', markdown: 'MD', odt: 'ODT', ods: 'ODS', odp: 'ODP', odg: 'ODG', image: 'IMG',
      png: 'PNG', jpg: 'JPG', webp: 'WEBP', heic: 'HEIC', tiff: 'TIFF', svg: 'SVG', any: 'ALL',
    });
  });

  it('gives every visible catalogue tool and All tools a drawing of its own', () => {
    const ids = [...ToolCatalog.filter((r) => !alwaysHiddenToolIds.has(r.id)).map((r) => r.id), 'all-tools'];
    expect(ids.filter((id) => artKindOf(id).kind === 'fallback')).toEqual([]);
    expect(customArtIds).toHaveLength(19);
  });
});

describe('ToolArt', () => {
  it('draws pdf-to-word as PDF, a double arrow and a W page', () => {
    const markup = renderToStaticMarkup(<ToolArt id="pdf-to-word" color="#2563eb" size={52} />);
    expect(chipTexts(markup)).toEqual(['PDF', 'W']);
    expect(markup).toContain('viewBox="0 0 52 52"');
    expect(markup).toContain('aria-hidden="true"');
    expect(markup).toContain('focusable="false"');
    expect(markup.match(/stroke-width="1.6"[^>]*><path d="M23 20h6/)).not.toBeNull();
  });

  it('draws an unpaired tool with a single arrow and the format on the right', () => {
    const markup = renderToStaticMarkup(<ToolArt id="pdf-to-tiff" color="#4f46e5" />);
    expect(chipTexts(markup)).toEqual(['PDF', 'TIFF']);
    expect(markup).toContain('stroke-width="1.8" d="M22.5 23.5h7');
  });

  it('draws a to-PDF tool with the format on the left', () => {
    expect(chipTexts(renderToStaticMarkup(<ToolArt id="heic-to-pdf" color="#c026d3" />))).toEqual(['HEIC', 'PDF']);
  });

  it('draws the fan of three chips for pdf-to-any', () => {
    const markup = renderToStaticMarkup(<ToolArt id="pdf-to-any" color="#6366f1" />);
    expect(markup).toContain('class="art-fan"');
    expect(chipTexts(markup)).toEqual(['PDF', 'W', 'X', 'IMG']);
  });

  it.each([44, 30, 22])('leaves the chip letters out at size %i', (size) => {
    const markup = renderToStaticMarkup(<ToolArt id="pdf-to-word" color="#2563eb" size={size} />);
    expect(chipTexts(markup)).toEqual([]);
    expect(markup).toContain(`width="${size}"`);
  });

  it('stamps the watermark in the current language', () => {
    expect(chipTexts(renderToStaticMarkup(<ToolArt id="watermark" color="#f59e0b" />))).toEqual(['MẪU']);
    setLanguage('en', { persist: false });
    expect(chipTexts(renderToStaticMarkup(<ToolArt id="watermark" color="#f59e0b" />))).toEqual(['DRAFT']);
  });

  it.each(customArtIds)('draws %s in the tool colour inside a tool-art box', (id) => {
    const markup = renderToStaticMarkup(<ToolArt id={id} color="#123456" className="overview-tile-icon" />);
    expect(markup.startsWith('<span class="tool-art overview-tile-icon">')).toBe(true);
    expect(markup).toContain('#123456');
  });

  it('falls back to the large badge with the icon', () => {
    const markup = renderToStaticMarkup(<ToolArt id="pdf-to-nothing" color="#123456" />);
    expect(markup).toContain('tool-badge tool-badge-lg');
    expect(markup).toContain('--badge:#123456');
    expect(markup).toContain('lucide-file-text');
  });
});
