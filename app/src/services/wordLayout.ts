// The structured document model that the Word export builds from a PDF and
// the package writer turns into a DOCX. Every length is in PDF points.

export type WordFamily = 'sans' | 'serif' | 'mono';

export interface PageMargins {
  top: number;
  right: number;
  bottom: number;
  left: number;
}

export interface WordRun {
  /** A TAB in the text jumps to the next tab stop. */
  text: string;
  bold: boolean;
  italic: boolean;
  fontSize: number;
  family: WordFamily;
  /** Points by which the spacing of each character is reduced. */
  condense?: number;
  /** The run is the current page number; its text is empty. */
  field?: 'PAGE';
}

export interface ParagraphBlock {
  kind: 'paragraph';
  runs: WordRun[];
  align: 'left' | 'center' | 'right' | 'both';
  /** From the left edge of the paragraph's frame (text area or table cell); may be negative. */
  indentLeft: number;
  /** Present only when positive. */
  indentRight?: number;
  /** Positive: first-line indent; negative: hanging indent of that size. */
  firstLine: number;
  /** Extra space above, whole points. */
  spaceBefore: number;
  /** Left tab stops from the frame's left edge; the last may become a right stop. */
  tabs: number[];
  rightTabs?: number[];
}

export interface TableBlock {
  kind: 'table';
  /** From the text area's left edge to the table's left edge. */
  indentLeft: number;
  spaceBefore: number;
  /** One per column, each at least 1. */
  columnWidths: number[];
  /** A row holds one cell per column (missing cells at the end are empty); a cell is its paragraphs. */
  rows: ParagraphBlock[][][];
}

export type WordBlock = ParagraphBlock | TableBlock;

export interface WordPage {
  width: number;
  height: number;
  /** The page is written as its picture. */
  imageOnly: boolean;
  /** In reading order; empty for an image-only page. */
  blocks: WordBlock[];
}

export interface WordLayout {
  margins: PageMargins;
  header: ParagraphBlock | null;
  footer: ParagraphBlock | null;
  defaultFamily: WordFamily;
  /** Minimum line height of every paragraph. */
  lineSpacing: number;
  pages: WordPage[];
}

/** JPEG pictures of image-only pages by 0-based page index. */
export type PagePictures = ReadonlyMap<number, Uint8Array | Blob>;
