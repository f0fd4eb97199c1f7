// The files that a PDF's extracted text and rendered pages are written into:
// RTF, Markdown, an HTML page, an EPUB e-book and the SVG frame of a page
// picture. Each takes the text as extracted (page marker lines included) or
// the page pieces cut from it.
import { PRODUCT_NAME } from '../catalog/productName';
import { currentMessages } from '../i18n/language';
import { removeXmlInvalidCharacters } from './docxXml';
import { splitPageTexts } from './pageMarkers';
import { ZipArchiveWriter } from './zipArchiveWriter';

const MARKUP_ENTITIES: Record<string, string> = {
  '&': '&amp;',
  '<': '&lt;',
  '>': '&gt;',
  '"': '&quot;',
  "'": '&#39;',
};

/** A text made safe for HTML and XML content and attribute values. */
export function escapeMarkup(text: string): string {
  return text.replace(/[&<>"']/g, (c) => MARKUP_ENTITIES[c]);
}

/** Markup escaping for XML documents, which also cannot hold some characters at all. */
function escapeXmlMarkup(text: string): string {
  return escapeMarkup(removeXmlInvalidCharacters(text));
}

/** The text of each page, marker lines removed, in page order (page k at index k - 1). */
export function pagePieces(text: string): string[] {
  return splitPageTexts(text);
}

const RTF_HEADER =
  '{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}' +
  '\\viewkind4\\uc1\\pard\\sa200\\sl276\\slmult1\\f0\\fs22\\lang1033 ';

/** The text as an RTF document: Arial 11 pt, every line a paragraph, every
 *  character outside 7-bit ASCII a Unicode escape with "?" as its fallback. */
export function textToRtf(text: string): string {
  const body = text
    .replace(/\\/g, '\\\\')
    .replace(/\{/g, '\\{')
    .replace(/\}/g, '\\}')
    .replace(/\n/g, '\\par\n')
    .replace(/[^\u0000-\u007f]/g, (c) => {
      const unit = c.charCodeAt(0);
      return `\\u${unit > 32767 ? unit - 65536 : unit}?`;
    });
  return `${RTF_HEADER}${body}\\par}`;
}

/** Markdown: the base name as the title, then a section per page that has text. */
export function textToMarkdown(text: string, baseName: string): string {
  const heading = currentMessages().services.document.page;
  let out = `# ${baseName}\n\n`;
  pagePieces(text).forEach((piece, index) => {
    const body = piece.trim();
    if (body === '') return;
    out += `## ${heading(index + 1)}\n\n${body}\n\n---\n\n`;
  });
  return out;
}

/** One HTML page with a card per PDF page, blank pages included. */
export function textToHtml(text: string, baseName: string): string {
  const heading = currentMessages().services.document.page;
  const title = escapeMarkup(baseName);
  const sections = pagePieces(text).map((piece, index) =>
    [
      '      <section class="pdf-page-card">',
      `        <header class="page-header">${escapeMarkup(heading(index + 1))}</header>`,
      `        <div class="page-body">${escapeMarkup(piece.trim()).replace(/\n/g, '<br />')}</div>`,
      '      </section>',
    ].join('\n'),
  );
  return [
    '<!DOCTYPE html>',
    '<html lang="vi">',
    '<head>',
    '  <meta charset="UTF-8">',
    `  <title>${title} \u2022 ${PRODUCT_NAME} HTML Export</title>`,
    '  <style>',
    '    body { font-family: -apple-system, BlinkMacSystemFont, "Segoe UI", Roboto, sans-serif; background: #f8fafc; color: #1e293b; padding: 40px 20px; line-height: 1.6; }',
    '    .container { max-width: 800px; margin: 0 auto; }',
    '    h1 { font-size: 24px; font-weight: 700; margin-bottom: 24px; text-align: center; }',
    '    .pdf-page-card { background: #ffffff; border-radius: 12px; padding: 24px; margin-bottom: 24px; box-shadow: 0 4px 6px -1px rgba(0,0,0,0.05); border: 1px solid #e2e8f0; }',
    '    .page-header { font-size: 13px; font-weight: 600; text-transform: uppercase; color: #64748b; margin-bottom: 12px; border-bottom: 1px solid #f1f5f9; padding-bottom: 6px; }',
    '  </style>',
    '</head>',
    '<body>',
    '  <div class="container">',
    `    <h1>${title}</h1>`,
    '    ',
    sections.join('\n\n'),
    '  </div>',
    '</body>',
    '</html>',
  ].join('\n');
}

export const EPUB_MEDIA_TYPE = 'application/epub+zip';

function newBookIdentifier(): string {
  if (typeof crypto.randomUUID === 'function') return `urn:uuid:${crypto.randomUUID()}`;
  const bytes = crypto.getRandomValues(new Uint8Array(16));
  bytes[6] = (bytes[6] & 0x0f) | 0x40;
  bytes[8] = (bytes[8] & 0x3f) | 0x80;
  const hex = [...bytes].map((b) => b.toString(16).padStart(2, '0')).join('');
  return `urn:uuid:${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
}

/**
 * An EPUB 2 book of one chapter holding every page under its heading. The
 * entries are stored; "mimetype" comes first, as readers require. A
 * navigation control file (toc.ncx) is included, since EPUB 2 readers and
 * checkers expect one.
 */
export function textToEpub(text: string, baseName: string, identifier = newBookIdentifier()): Promise<Blob> {
  const heading = currentMessages().services.document.page;
  const title = escapeXmlMarkup(baseName);
  const id = escapeXmlMarkup(identifier);
  const pages = pagePieces(text)
    .map(
      (piece, index) =>
        `<h2>${escapeXmlMarkup(heading(index + 1))}</h2><p>${escapeXmlMarkup(piece.trim()).replace(/\n/g, '<br/>')}</p>`,
    )
    .join('');
  const zip = new ZipArchiveWriter();
  zip.file('mimetype', EPUB_MEDIA_TYPE);
  zip.file(
    'META-INF/container.xml',
    [
      '<?xml version="1.0"?>',
      '<container version="1.0" xmlns="urn:oasis:names:tc:opendocument:xmlns:container">',
      '  <rootfiles>',
      '    <rootfile full-path="OEBPS/content.opf" media-type="application/oebps-package+xml"/>',
      '  </rootfiles>',
      '</container>',
    ].join('\n'),
  );
  zip.file(
    'OEBPS/chapter.xhtml',
    [
      '<?xml version="1.0" encoding="utf-8"?>',
      '<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.1//EN" "http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd">',
      '<html xmlns="http://www.w3.org/1999/xhtml">',
      `<head><title>${title}</title></head>`,
      '<body>',
      `  <h1>${title}</h1>`,
      `  ${pages}`,
      '</body>',
      '</html>',
    ].join('\n'),
  );
  zip.file(
    'OEBPS/content.opf',
    [
      '<?xml version="1.0" encoding="utf-8"?>',
      '<package xmlns="http://www.idpf.org/2007/opf" unique-identifier="BookId" version="2.0">',
      '  <metadata xmlns:dc="http://purl.org/dc/elements/1.1/">',
      `    <dc:title>${title}</dc:title>`,
      '    <dc:language>vi</dc:language>',
      `    <dc:identifier id="BookId">${id}</dc:identifier>`,
      '  </metadata>',
      '  <manifest>',
      '    <item id="chapter" href="chapter.xhtml" media-type="application/xhtml+xml"/>',
      '    <item id="ncx" href="toc.ncx" media-type="application/x-dtbncx+xml"/>',
      '  </manifest>',
      '  <spine toc="ncx">',
      '    <itemref idref="chapter"/>',
      '  </spine>',
      '</package>',
    ].join('\n'),
  );
  zip.file(
    'OEBPS/toc.ncx',
    [
      '<?xml version="1.0" encoding="utf-8"?>',
      '<!DOCTYPE ncx PUBLIC "-//NISO//DTD ncx 2005-1//EN" "http://www.daisy.org/z3986/2005/ncx-2005-1.dtd">',
      '<ncx xmlns="http://www.daisy.org/z3986/2005/ncx/" version="2005-1">',
      '  <head>',
      `    <meta name="dtb:uid" content="${id}"/>`,
      '    <meta name="dtb:depth" content="1"/>',
      '    <meta name="dtb:totalPageCount" content="0"/>',
      '    <meta name="dtb:maxPageNumber" content="0"/>',
      '  </head>',
      `  <docTitle><text>${title}</text></docTitle>`,
      '  <navMap>',
      `    <navPoint id="chapter" playOrder="1"><navLabel><text>${title}</text></navLabel><content src="chapter.xhtml"/></navPoint>`,
      '  </navMap>',
      '</ncx>',
    ].join('\n'),
  );
  return zip.generate({ type: EPUB_MEDIA_TYPE });
}

/** Whole points of a page side, or the fallback when it is not a positive number. */
function frameSide(value: number, fallback: number): number {
  return Number.isFinite(value) && value > 0 ? Math.round(value) : fallback;
}

/** An SVG file showing a picture (a data address) at the page's size in points. */
export function svgPageFrame(dataUrl: string, width: number, height: number): string {
  const w = frameSide(width, 595);
  const h = frameSide(height, 842);
  return [
    '<?xml version="1.0" encoding="UTF-8"?>',
    `<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="0 0 ${w} ${h}" width="${w}" height="${h}">`,
    `  <image width="${w}" height="${h}" xlink:href="${dataUrl}" />`,
    '</svg>',
  ].join('\n');
}
