// The two-way conversion pairs: each pair joins a from-PDF tool and a to-PDF
// tool that share one conversion screen. This module holds only the data and
// the operations that need no texts, so that the tool catalogue and the
// message namespaces can use it without reaching the language store; the pair
// records with their labels are built in `fileTypes.ts`.

import { isPdfName } from './pdfNames';
import { aliasToolIds, type ToolId } from './toolCatalog';

export type ConversionPairKey =
  | 'pdf-any'
  | 'pdf-word'
  | 'pdf-docx'
  | 'pdf-powerpoint'
  | 'pdf-pptx'
  | 'pdf-excel'
  | 'pdf-image'
  | 'pdf-png'
  | 'pdf-svg'
  | 'pdf-rtf'
  | 'pdf-epub'
  | 'pdf-markdown';

export interface ConversionPairSides {
  readonly key: ConversionPairKey;
  /** The direction from PDF (category `convert-from`). */
  readonly fromPdf: ToolId;
  /** The direction to PDF (category `convert-to`). */
  readonly toPdf: ToolId;
}

/** The twelve pairs, in display order. */
export const conversionPairSides: readonly ConversionPairSides[] = Object.freeze(
  (
    [
      ['pdf-any', 'pdf-to-any', 'any-to-pdf'],
      ['pdf-word', 'pdf-to-word', 'word-to-pdf'],
      ['pdf-docx', 'pdf-to-docx', 'docx-to-pdf'],
      ['pdf-powerpoint', 'pdf-to-powerpoint', 'powerpoint-to-pdf'],
      ['pdf-pptx', 'pdf-to-pptx', 'pptx-to-pdf'],
      ['pdf-excel', 'pdf-to-excel', 'excel-to-pdf'],
      ['pdf-image', 'pdf-to-image', 'image-to-pdf'],
      ['pdf-png', 'pdf-to-png', 'png-to-pdf'],
      ['pdf-svg', 'pdf-to-svg', 'svg-to-pdf'],
      ['pdf-rtf', 'pdf-to-rtf', 'rtf-to-pdf'],
      ['pdf-epub', 'pdf-to-epub', 'epub-to-pdf'],
      ['pdf-markdown', 'pdf-to-markdown', 'markdown-to-pdf'],
    ] as const satisfies readonly (readonly [ConversionPairKey, ToolId, ToolId])[]
  ).map(([key, fromPdf, toPdf]) => Object.freeze({ key, fromPdf, toPdf })),
);

const sidesByMember: ReadonlyMap<string, ConversionPairSides> = new Map(
  conversionPairSides.flatMap((pair) => [
    [pair.fromPdf, pair],
    [pair.toPdf, pair],
  ]),
);

/** The pair that holds the tool id, or undefined. */
export function pairSidesOf(id: string): ConversionPairSides | undefined {
  return sidesByMember.get(id);
}

/** The other tool of the id's pair, or undefined when the id is in no pair. */
export function counterpart(id: string): ToolId | undefined {
  const pair = sidesByMember.get(id);
  if (!pair) return undefined;
  return pair.fromPdf === id ? pair.toPdf : pair.fromPdf;
}

/**
 * The identity of the conversion screen that serves the tool: the pair's key
 * for a paired tool, so both directions share one screen, else the id itself.
 */
export function pairKey<T extends string>(id: T): ConversionPairKey | T {
  return sidesByMember.get(id)?.key ?? id;
}

/** True when the id is the to-PDF side of a pair. */
export function isToPdfSide(id: string): boolean {
  return sidesByMember.get(id)?.toPdf === id;
}

/**
 * True when the unfiltered all-tools lists leave the tool off until the user
 * searches: the aliases and the to-PDF sides of the conversion pairs, whose
 * from-PDF side stays listed and serves both directions.
 */
export function isHiddenUnlessSearched(id: string): boolean {
  return aliasToolIds.has(id as ToolId) || isToPdfSide(id);
}

/** Which way a file goes through a pair: a PDF is converted from, anything else to PDF. */
export function directionOfFile(name: string): 'from-pdf' | 'to-pdf' {
  return isPdfName(name, 'trimmed') ? 'from-pdf' : 'to-pdf';
}
