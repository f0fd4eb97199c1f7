// The DOCX package of the structured Word export: one section with the
// model's page size and margins, every page's paragraphs and borderless
// tables in reading order with a page break at each new PDF page, an
// optional header and footer, and the pictures of image-only pages. Lists,
// label lines and columns arrive as indents and tab stops; nothing here
// decides layout.
import { currentMessages } from '../i18n/language';
import {
  CONTENT_TYPE,
  DOCUMENT_START_TAG,
  DOCX_MEDIA_TYPE,
  NS,
  RELATIONSHIP_TYPE,
  XML_DECLARATION,
  contentTypesXml,
  emu,
  escapeXmlText,
  halfPoints,
  inlinePictureRunXml,
  packageRelationshipsXml,
  relationshipsXml,
  twips,
  type ContentTypeEntry,
  type PartRelationship,
} from './docxXml';
import type {
  PagePictures,
  ParagraphBlock,
  TableBlock,
  WordFamily,
  WordLayout,
  WordPage,
  WordRun,
} from './wordLayout';
import { ZipArchiveWriter } from './zipArchiveWriter';

/** What every part writer needs to know about the document. */
export interface WriterContext {
  defaultFamily: WordFamily;
  /** Width of the first page's text area; the same inside table cells. */
  textWidth: number;
}

/** Size of the section when the model has no page (A4 portrait). */
const NO_PAGE_SIZE = { width: 595.32, height: 841.92 };

const FONT_OF_FAMILY: Record<WordFamily, string> = {
  sans: 'Arial',
  serif: 'Times New Roman',
  mono: 'Courier New',
};

function fontsXml(family: WordFamily): string {
  const font = FONT_OF_FAMILY[family];
  return `<w:rFonts w:ascii="${font}" w:hAnsi="${font}" w:cs="${font}" w:eastAsia="${font}"/>`;
}

function runPropertiesXml(run: WordRun, context: WriterContext): string {
  let xml = '<w:rPr>';
  // A mono run shows in the document's default font.
  if (run.family !== 'mono' && run.family !== context.defaultFamily) xml += fontsXml(run.family);
  if (run.bold) xml += '<w:b/><w:bCs/>';
  if (run.italic) xml += '<w:i/><w:iCs/>';
  if (run.condense !== undefined && run.condense !== 0) xml += `<w:spacing w:val="-${twips(run.condense)}"/>`;
  const size = halfPoints(run.fontSize);
  return `${xml}<w:sz w:val="${size}"/><w:szCs w:val="${size}"/></w:rPr>`;
}

export function runXml(run: WordRun, context: WriterContext): string {
  if (run.field === 'PAGE') {
    return `<w:fldSimple w:instr="PAGE"><w:r>${runPropertiesXml(run, context)}<w:t>1</w:t></w:r></w:fldSimple>`;
  }
  if (run.text === '') return '';
  const pieces = run.text.split('\t').map((piece) => {
    const text = escapeXmlText(piece);
    return text === '' ? '' : `<w:t xml:space="preserve">${text}</w:t>`;
  });
  return `<w:r>${runPropertiesXml(run, context)}${pieces.join('<w:tab/>')}</w:r>`;
}

interface TabStop {
  kind: 'left' | 'right';
  position: number;
}

function tabsXml(paragraph: ParagraphBlock, context: WriterContext): string {
  const rightTabs = paragraph.rightTabs ?? [];
  if (paragraph.tabs.length === 0 && rightTabs.length === 0) return '';
  const largestSize = paragraph.runs.reduce((m, run) => Math.max(m, run.fontSize), 0);
  const stops: TabStop[] = paragraph.tabs.map((position, index) =>
    index === paragraph.tabs.length - 1 && position >= context.textWidth - largestSize
      ? { kind: 'right', position: context.textWidth }
      : { kind: 'left', position },
  );
  for (const position of rightTabs) stops.push({ kind: 'right', position });
  stops.sort((a, b) => a.position - b.position);
  return `<w:tabs>${stops.map((s) => `<w:tab w:val="${s.kind}" w:pos="${twips(s.position)}"/>`).join('')}</w:tabs>`;
}

/** A paragraph; `spaceBefore` replaces the paragraph's own space above when given. */
export function paragraphXml(
  paragraph: ParagraphBlock,
  context: WriterContext,
  pageBreak = false,
  spaceBefore = paragraph.spaceBefore,
): string {
  let pPr = '<w:pPr>';
  if (pageBreak) pPr += '<w:pageBreakBefore/>';
  pPr += tabsXml(paragraph, context);
  pPr += `<w:spacing w:before="${twips(Math.max(0, spaceBefore))}" w:after="0"/>`;
  let ind = `<w:ind w:left="${twips(paragraph.indentLeft)}"`;
  if (paragraph.indentRight !== undefined && paragraph.indentRight !== 0) ind += ` w:right="${twips(paragraph.indentRight)}"`;
  if (paragraph.firstLine > 0) ind += ` w:firstLine="${twips(paragraph.firstLine)}"`;
  else if (paragraph.firstLine < 0) ind += ` w:hanging="${twips(-paragraph.firstLine)}"`;
  pPr += `${ind}/>`;
  pPr += `<w:jc w:val="${paragraph.align}"/></w:pPr>`;
  return `<w:p>${pPr}${paragraph.runs.map((run) => runXml(run, context)).join('')}</w:p>`;
}

/** A paragraph exactly 1 pt high, keeping tables apart or carrying a page break. */
function spacerXml(pageBreak: boolean): string {
  return (
    '<w:p><w:pPr>' +
    (pageBreak ? '<w:pageBreakBefore/>' : '') +
    '<w:spacing w:before="0" w:after="0" w:line="20" w:lineRule="exact"/>' +
    '<w:rPr><w:sz w:val="2"/></w:rPr></w:pPr></w:p>'
  );
}

export function tableXml(table: TableBlock, context: WriterContext): string {
  const widths = table.columnWidths.map(twips);
  const total = widths.reduce((sum, w) => sum + w, 0);
  let xml =
    '<w:tbl><w:tblPr>' +
    `<w:tblW w:w="${total}" w:type="dxa"/>` +
    `<w:tblInd w:w="${twips(table.indentLeft)}" w:type="dxa"/>` +
    '<w:tblBorders><w:top w:val="nil"/><w:left w:val="nil"/><w:bottom w:val="nil"/><w:right w:val="nil"/>' +
    '<w:insideH w:val="nil"/><w:insideV w:val="nil"/></w:tblBorders>' +
    '<w:tblLayout w:type="fixed"/>' +
    '<w:tblCellMar><w:left w:w="0" w:type="dxa"/><w:right w:w="0" w:type="dxa"/></w:tblCellMar>' +
    '</w:tblPr><w:tblGrid>';
  xml += widths.map((w) => `<w:gridCol w:w="${w}"/>`).join('');
  xml += '</w:tblGrid>';
  table.rows.forEach((row, rowIndex) => {
    xml += '<w:tr>';
    widths.forEach((width, column) => {
      xml += `<w:tc><w:tcPr><w:tcW w:w="${width}" w:type="dxa"/></w:tcPr>`;
      const cell = row[column] ?? [];
      if (cell.length === 0) {
        xml +=
          rowIndex === 0 && table.spaceBefore > 0
            ? `<w:p><w:pPr><w:spacing w:before="${twips(table.spaceBefore)}" w:after="0"/></w:pPr></w:p>`
            : '<w:p/>';
      } else {
        cell.forEach((paragraph, index) => {
          const before =
            rowIndex === 0 && index === 0 ? Math.max(paragraph.spaceBefore, table.spaceBefore) : paragraph.spaceBefore;
          xml += paragraphXml(paragraph, context, false, before);
        });
      }
      xml += '</w:tc>';
    });
    xml += '</w:tr>';
  });
  return `${xml}</w:tbl>`;
}

/** The extent of an image-only page's picture inside the text area, in points. */
export function pagePictureExtent(page: Pick<WordPage, 'width' | 'height'>, margins: WordLayout['margins']): {
  width: number;
  height: number;
} {
  const available = Math.max(1, page.width - margins.left - margins.right);
  const availableHeight = Math.max(1, (page.height - margins.top - margins.bottom) * 0.98);
  const ratio = page.width / (page.height === 0 ? 1 : page.height);
  let width = available;
  let height = width / ratio;
  if (height > availableHeight) {
    height = availableHeight;
    width = height * ratio;
  }
  return { width, height };
}

function pictureParagraphXml(layout: WordLayout, index: number, pageBreak: boolean): string {
  const page = layout.pages[index];
  const n = index + 1;
  const { width, height } = pagePictureExtent(page, layout.margins);
  return (
    '<w:p><w:pPr>' +
    (pageBreak ? '<w:pageBreakBefore/>' : '') +
    '<w:spacing w:before="0" w:after="0" w:line="240" w:lineRule="auto"/><w:jc w:val="center"/></w:pPr>' +
    inlinePictureRunXml({
      cx: emu(width),
      cy: emu(height),
      id: n,
      name: currentMessages().services.document.page(n),
      relationshipId: `rIdImg${n}`,
    }) +
    '</w:p>'
  );
}

function bodyXml(layout: WordLayout, pictures: PagePictures, context: WriterContext): string {
  const parts: string[] = [];
  layout.pages.forEach((page, index) => {
    const pageBreak = index > 0;
    if (page.imageOnly && pictures.has(index)) {
      parts.push(pictureParagraphXml(layout, index, pageBreak));
      return;
    }
    const blocks = page.imageOnly ? [] : page.blocks;
    const first = blocks[0];
    if (!first || first.kind === 'table') {
      if (pageBreak) parts.push(spacerXml(true));
      if (first) parts.push(tableXml(first, context));
    } else {
      parts.push(paragraphXml(first, context, pageBreak, pageBreak ? 0 : first.spaceBefore));
    }
    for (let k = 1; k < blocks.length; k++) {
      const block = blocks[k];
      if (block.kind === 'table') {
        if (blocks[k - 1].kind === 'table') parts.push(spacerXml(false));
        parts.push(tableXml(block, context));
      } else {
        parts.push(paragraphXml(block, context));
      }
    }
  });
  const last = layout.pages.at(-1);
  if (parts.length === 0 || (last && !last.imageOnly && last.blocks.at(-1)?.kind === 'table')) {
    parts.push(spacerXml(false));
  }
  return parts.join('');
}

function sectionXml(layout: WordLayout): string {
  const first = layout.pages[0] ?? NO_PAGE_SIZE;
  const { margins } = layout;
  let xml = '<w:sectPr>';
  if (layout.header) xml += '<w:headerReference w:type="default" r:id="rIdHeader1"/>';
  if (layout.footer) xml += '<w:footerReference w:type="default" r:id="rIdFooter1"/>';
  xml += `<w:pgSz w:w="${twips(first.width)}" w:h="${twips(first.height)}"`;
  if (first.width > first.height) xml += ' w:orient="landscape"';
  xml += '/>';
  xml +=
    `<w:pgMar w:top="${twips(margins.top)}" w:right="${twips(margins.right)}" w:bottom="${twips(margins.bottom)}"` +
    ` w:left="${twips(margins.left)}" w:header="720" w:footer="720" w:gutter="0"/>`;
  return `${xml}</w:sectPr>`;
}

/** The half-point size that carries the most text (22 when there is no text). */
export function defaultHalfPointSize(layout: WordLayout): number {
  const counts = new Map<number, number>();
  const count = (paragraph: ParagraphBlock | null) => {
    for (const run of paragraph?.runs ?? []) {
      const size = halfPoints(run.fontSize);
      counts.set(size, (counts.get(size) ?? 0) + run.text.length);
    }
  };
  for (const page of layout.pages) {
    for (const block of page.blocks) {
      if (block.kind === 'paragraph') count(block);
      else for (const row of block.rows) for (const cell of row) for (const paragraph of cell) count(paragraph);
    }
  }
  count(layout.header);
  count(layout.footer);
  let best = 22;
  let bestCount = 0;
  // Map keeps the order in which sizes were first met; only a strictly larger count wins.
  for (const [size, n] of counts) {
    if (n > bestCount) {
      best = size;
      bestCount = n;
    }
  }
  return best;
}

function stylesXml(layout: WordLayout): string {
  const size = defaultHalfPointSize(layout);
  return (
    XML_DECLARATION +
    `<w:styles xmlns:w="${NS.w}">` +
    '<w:docDefaults><w:rPrDefault><w:rPr>' +
    fontsXml(layout.defaultFamily) +
    `<w:sz w:val="${size}"/><w:szCs w:val="${size}"/><w:lang w:val="vi-VN"/>` +
    '</w:rPr></w:rPrDefault><w:pPrDefault><w:pPr>' +
    `<w:spacing w:before="0" w:after="0" w:line="${twips(layout.lineSpacing)}" w:lineRule="atLeast"/>` +
    '</w:pPr></w:pPrDefault></w:docDefaults>' +
    '<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/><w:qFormat/></w:style>' +
    '<w:style w:type="table" w:default="1" w:styleId="TableNormal"><w:name w:val="Normal Table"/><w:tblPr>' +
    '<w:tblInd w:w="0" w:type="dxa"/><w:tblCellMar><w:top w:w="0" w:type="dxa"/><w:left w:w="0" w:type="dxa"/>' +
    '<w:bottom w:w="0" w:type="dxa"/><w:right w:w="0" w:type="dxa"/></w:tblCellMar></w:tblPr></w:style>' +
    '</w:styles>'
  );
}

function headerFooterXml(root: 'w:hdr' | 'w:ftr', paragraph: ParagraphBlock, context: WriterContext): string {
  return (
    XML_DECLARATION +
    `<${root} xmlns:w="${NS.w}" xmlns:r="${NS.r}">${paragraphXml(paragraph, context, false, 0)}</${root}>`
  );
}

function packageContentTypesXml(layout: WordLayout): string {
  const parts: ContentTypeEntry[] = [['/word/styles.xml', CONTENT_TYPE.styles]];
  if (layout.header) parts.push(['/word/header1.xml', CONTENT_TYPE.header]);
  if (layout.footer) parts.push(['/word/footer1.xml', CONTENT_TYPE.footer]);
  return contentTypesXml([['jpeg', CONTENT_TYPE.jpeg]], parts);
}

function documentRelationshipsXml(layout: WordLayout, picturePages: number[]): string {
  const relationships: PartRelationship[] = [{ id: 'rIdStyles', type: RELATIONSHIP_TYPE.styles, target: 'styles.xml' }];
  if (layout.header) relationships.push({ id: 'rIdHeader1', type: RELATIONSHIP_TYPE.header, target: 'header1.xml' });
  if (layout.footer) relationships.push({ id: 'rIdFooter1', type: RELATIONSHIP_TYPE.footer, target: 'footer1.xml' });
  for (const n of picturePages) relationships.push({ id: `rIdImg${n}`, type: RELATIONSHIP_TYPE.image, target: `media/page_${n}.jpeg` });
  return relationshipsXml(relationships);
}

/** The writer context of a layout: its default family and the first page's text width. */
export function writerContext(layout: WordLayout): WriterContext {
  const width = layout.pages[0]?.width ?? NO_PAGE_SIZE.width;
  return { defaultFamily: layout.defaultFamily, textWidth: width - layout.margins.left - layout.margins.right };
}

/**
 * The DOCX package of a structured layout. `pictures` holds the JPEG of
 * image-only pages by 0-based page index; an image-only page without one is
 * written as an empty page. Pictures are stored as given, never re-encoded.
 */
export async function writeStructuredDocx(layout: WordLayout, pictures: PagePictures): Promise<Blob> {
  const context = writerContext(layout);
  // 1-based numbers of the pages written as pictures, in page order.
  const picturePages = layout.pages.flatMap((page, index) => (page.imageOnly && pictures.has(index) ? [index + 1] : []));

  const zip = new ZipArchiveWriter();
  zip.file('[Content_Types].xml', packageContentTypesXml(layout));
  zip.file('_rels/.rels', packageRelationshipsXml());
  zip.file(
    'word/document.xml',
    `${XML_DECLARATION}${DOCUMENT_START_TAG}<w:body>${bodyXml(layout, pictures, context)}${sectionXml(layout)}</w:body></w:document>`,
  );
  zip.file('word/styles.xml', stylesXml(layout));
  if (layout.header) zip.file('word/header1.xml', headerFooterXml('w:hdr', layout.header, context));
  if (layout.footer) zip.file('word/footer1.xml', headerFooterXml('w:ftr', layout.footer, context));
  zip.file('word/_rels/document.xml.rels', documentRelationshipsXml(layout, picturePages));
  for (const n of picturePages) {
    const picture = pictures.get(n - 1)!;
    const bytes = picture instanceof Blob ? new Uint8Array(await picture.arrayBuffer()) : picture;
    zip.file(`word/media/page_${n}.jpeg`, bytes);
  }
  return zip.generate({ compression: 'DEFLATE', level: 6, type: DOCX_MEDIA_TYPE });
}
