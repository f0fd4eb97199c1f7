// The simple Word writers: every PDF page as a picture on its own A4 page of
// a DOCX, extracted text as a minimal DOCX (one paragraph per line, a divider
// heading and a page break at each page marker), and extracted text as a
// Word-readable HTML document saved with the ".doc" extension.
import { currentMessages } from '../i18n/language';
import { throwIfAborted } from '../utils/cancellation';
import {
  CONTENT_TYPE,
  DOCUMENT_START_TAG,
  DOCX_MEDIA_TYPE,
  NS,
  RELATIONSHIP_TYPE,
  XML_DECLARATION,
  contentTypesXml,
  escapeXmlText,
  inlinePictureRunXml,
  packageRelationshipsXml,
  relationshipsXml,
  type PartRelationship,
} from './docxXml';
import { firstPageMarkerPattern, pageMarkerLinePattern, type CountProgress } from './pageMarkers';
import type { OpenedPdfDocument } from './pdfDocument';
import { pageSize } from './pageSize';
import { onPage } from './onPage';
import { renderPageImage } from './renderPageImage';
import { ZipArchiveWriter } from './zipArchiveWriter';

export const WORD_HTML_MEDIA_TYPE = 'application/msword';

// Picture extents: 535.43 pt wide at most, 771.65 pt high at most, inside
// the 541.3 x 787.9 pt text area of the A4 section below.
const PICTURE_WIDTH_EMU = 6_800_000;
const PICTURE_MAX_HEIGHT_EMU = 9_800_000;

/** The extent in EMU of the picture of a page of the given size in points. */
export function visualPictureExtent(width: number, height: number): { cx: number; cy: number } {
  const ratio = width / (height === 0 ? 1 : height);
  let cx = PICTURE_WIDTH_EMU;
  let cy = Math.round(PICTURE_WIDTH_EMU / ratio);
  if (cy > PICTURE_MAX_HEIGHT_EMU) {
    cy = PICTURE_MAX_HEIGHT_EMU;
    cx = Math.round(PICTURE_MAX_HEIGHT_EMU * ratio);
  }
  return { cx, cy };
}

const PAGE_BREAK_PARAGRAPH =
  '<w:p><w:pPr><w:spacing w:before="0" w:after="0"/></w:pPr><w:r><w:br w:type="page"/></w:r></w:p>';

/**
 * A DOCX of every page drawn as a JPEG picture on its own A4 page:
 * everything looks as in the PDF, nothing is editable. Pages are rendered
 * one after another; progress is reported before each page.
 */
export async function convertPdfToWordVisualDocx(
  document: OpenedPdfDocument,
  onProgress?: CountProgress,
  signal?: AbortSignal,
  scale = 1.8,
): Promise<Blob> {
  throwIfAborted(signal);
  const total = document.numPages;
  const zip = new ZipArchiveWriter();
  const paragraphs: string[] = [];
  const relationships: PartRelationship[] = [];
  for (let n = 1; n <= total; n++) {
    throwIfAborted(signal);
    onProgress?.(n, total);
    const size = await pageSize(document, n);
    const { cx, cy } = visualPictureExtent(size.width, size.height);
    const picture = await onPage(n, signal, () => renderPageImage(document, n, 'jpeg', scale, signal));
    zip.file(`word/media/image_${n}.jpeg`, new Uint8Array(await picture.arrayBuffer()));
    relationships.push({ id: `rIdImg${n}`, type: RELATIONSHIP_TYPE.image, target: `media/image_${n}.jpeg` });
    paragraphs.push(
      '<w:p><w:pPr><w:spacing w:before="0" w:after="0" w:line="240" w:lineRule="auto"/><w:jc w:val="center"/></w:pPr>' +
        inlinePictureRunXml({
          cx,
          cy,
          id: n,
          name: currentMessages().services.document.page(n),
          relationshipId: `rIdImg${n}`,
        }) +
        '</w:p>',
    );
    if (n < total) paragraphs.push(PAGE_BREAK_PARAGRAPH);
  }
  throwIfAborted(signal);
  // A body needs a paragraph before its section properties.
  if (paragraphs.length === 0) paragraphs.push('<w:p/>');

  zip.file(
    '[Content_Types].xml',
    contentTypesXml([
      ['jpeg', CONTENT_TYPE.jpeg],
      ['jpg', CONTENT_TYPE.jpeg],
      ['png', CONTENT_TYPE.png],
    ]),
  );
  zip.file('_rels/.rels', packageRelationshipsXml());
  zip.file('word/_rels/document.xml.rels', relationshipsXml(relationships));
  zip.file(
    'word/document.xml',
    XML_DECLARATION +
      DOCUMENT_START_TAG +
      '<w:body>' +
      paragraphs.join('') +
      '<w:sectPr><w:pgSz w:w="11906" w:h="16838"/>' +
      '<w:pgMar w:top="540" w:right="540" w:bottom="540" w:left="540" w:header="0" w:footer="0" w:gutter="0"/>' +
      '</w:sectPr></w:body></w:document>',
  );
  return zip.generate({ compression: 'DEFLATE', level: 6, type: DOCX_MEDIA_TYPE });
}

function calibriRun(text: string, properties: string): string {
  return (
    `<w:r><w:rPr><w:rFonts w:ascii="Calibri" w:hAnsi="Calibri"/>${properties}</w:rPr>` +
    `<w:t xml:space="preserve">${escapeXmlText(text)}</w:t></w:r>`
  );
}

/**
 * Extracted text as a minimal DOCX: a centred title, then one paragraph per
 * line; each page marker line becomes a divider heading with a page break
 * before it (none before the marker of page 1 when the text opens with it).
 */
export async function formatTextAsWordDocx(
  text: string,
  title: string = currentMessages().services.document.wordTitle,
): Promise<Blob> {
  const paragraphs = [
    '<w:p><w:pPr><w:spacing w:before="240" w:after="240"/><w:jc w:val="center"/></w:pPr>' +
      calibriRun(title, '<w:b/><w:color w:val="1E293B"/><w:sz w:val="32"/>') +
      '</w:p>',
  ];
  let firstMarker = true;
  for (const rawLine of text.split('\n')) {
    const line = rawLine.trim();
    if (line === '') {
      paragraphs.push('<w:p><w:pPr><w:spacing w:after="120"/></w:pPr></w:p>');
    } else if (pageMarkerLinePattern.test(line)) {
      if (!(firstMarker && firstPageMarkerPattern.test(line))) paragraphs.push(PAGE_BREAK_PARAGRAPH);
      firstMarker = false;
      paragraphs.push(
        '<w:p><w:pPr><w:pBdr><w:bottom w:val="single" w:sz="6" w:space="4" w:color="CBD5E1"/></w:pBdr>' +
          '<w:spacing w:before="280" w:after="140"/></w:pPr>' +
          calibriRun(line, '<w:b/><w:color w:val="64748B"/><w:sz w:val="20"/>') +
          '</w:p>',
      );
    } else {
      paragraphs.push(
        '<w:p><w:pPr><w:spacing w:after="140" w:line="260" w:lineRule="auto"/></w:pPr>' +
          calibriRun(line, '<w:sz w:val="24"/>') +
          '</w:p>',
      );
    }
  }

  const zip = new ZipArchiveWriter();
  zip.file('[Content_Types].xml', contentTypesXml([]));
  zip.file('_rels/.rels', packageRelationshipsXml());
  zip.file(
    'word/document.xml',
    XML_DECLARATION +
      `<w:document xmlns:w="${NS.w}"><w:body>` +
      paragraphs.join('') +
      '<w:sectPr><w:pgSz w:w="11906" w:h="16838"/>' +
      '<w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/>' +
      '</w:sectPr></w:body></w:document>',
  );
  return zip.generate({ compression: 'DEFLATE', level: 6, type: DOCX_MEDIA_TYPE });
}

const HTML_ENTITIES: Record<string, string> = {
  '&': '&amp;',
  '<': '&lt;',
  '>': '&gt;',
  '"': '&quot;',
  "'": '&#39;',
};

/** A text made safe for HTML content and attribute values. */
export function escapeHtmlText(text: string): string {
  return text.replace(/[&<>"']/g, (c) => HTML_ENTITIES[c]);
}

/**
 * Extracted text as an HTML document that Word opens in its print view: a
 * heading with the title, a paragraph per block of lines, and a divider
 * starting a new printed page at each page marker.
 */
export function formatTextAsWordDoc(
  text: string,
  title: string = currentMessages().services.document.wordTitle,
): Blob {
  const body = text
    .split('\n\n')
    .map((piece) =>
      pageMarkerLinePattern.test(piece)
        ? `<div class="page-divider">${escapeHtmlText(piece)}</div>`
        : `<p>${escapeHtmlText(piece).replace(/\n/g, '<br/>')}</p>`,
    )
    .join('');
  const safeTitle = escapeHtmlText(title);
  const lines = [
    '<!DOCTYPE html>',
    "<html xmlns:o='urn:schemas-microsoft-com:office:office' xmlns:w='urn:schemas-microsoft-com:office:word' xmlns='http://www.w3.org/TR/REC-html40'>",
    '<head>',
    '  <meta charset="utf-8">',
    `  <title>${safeTitle}</title>`,
    '  <!--[if gte mso 9]>',
    '  <xml>',
    '    <w:WordDocument>',
    '      <w:View>Print</w:View>',
    '      <w:Zoom>100</w:Zoom>',
    '      <w:DoNotOptimizeForBrowser/>',
    '    </w:WordDocument>',
    '  </xml>',
    '  <![endif]-->',
    '  <style>',
    "    body { font-family: 'Calibri', 'Times New Roman', serif; font-size: 11pt; line-height: 1.5; margin: 1in; }",
    '    h1 { font-size: 16pt; color: #1e293b; border-bottom: 2px solid #2563eb; padding-bottom: 6px; }',
    '    .page-divider { margin: 24px 0 12px 0; font-weight: bold; color: #64748b; border-top: 1px dashed #cbd5e1; padding-top: 12px; page-break-before: always; }',
    '    p { margin-bottom: 8pt; text-align: justify; }',
    '  </style>',
    '</head>',
    '<body>',
    `  <h1>${safeTitle}</h1>`,
    `  ${body}`,
    '</body>',
    '</html>',
  ];
  return new Blob([`\uFEFF${lines.join('\n')}`], { type: WORD_HTML_MEDIA_TYPE });
}
