// The one table of conversions from PDF: the key the conversion service
// knows each by, the other keys that name the same conversion, the tools whose
// conversion screen sends it to the service, and the tools under which the
// result screen's export menu offers it. Each road keeps its own fallback:
// the service writes plain text for a key it does not know, the screen's
// generic run converts to DOCX for a tool the table does not name, and the
// export menu offers only the tools the table names.
import type { ToolId } from './toolCatalog';

interface FromPdfConversion {
  /** The key the conversion service runs this conversion under. */
  readonly key: string;
  /** Other keys naming the same conversion. */
  readonly aliases: readonly string[];
  /** Tools whose screen runs it through the service (the generic run). */
  readonly screenTools: readonly ToolId[];
  /** Tools under which the result screen's export menu offers it. */
  readonly exportTools: readonly ToolId[];
}

/** Every conversion from PDF, with its keys and the tools that ask for it. */
export const FROM_PDF_CONVERSIONS = [
  { key: 'doc', aliases: [], screenTools: [], exportTools: [] },
  { key: 'docx', aliases: ['word'], screenTools: ['pdf-to-docx'], exportTools: ['pdf-to-word', 'pdf-to-docx'] },
  { key: 'pptx', aliases: ['powerpoint', 'ppt'], screenTools: ['pdf-to-pptx'], exportTools: ['pdf-to-powerpoint', 'pdf-to-pptx'] },
  { key: 'xlsx', aliases: [], screenTools: ['pdf-to-xlsx'], exportTools: ['pdf-to-xlsx'] },
  { key: 'csv', aliases: ['excel'], screenTools: [], exportTools: ['pdf-to-excel'] },
  { key: 'tiff', aliases: [], screenTools: ['pdf-to-tiff'], exportTools: ['pdf-to-tiff'] },
  { key: 'png', aliases: ['image'], screenTools: ['pdf-to-png'], exportTools: ['pdf-to-image', 'pdf-to-png'] },
  { key: 'jpg', aliases: ['jpeg'], screenTools: [], exportTools: [] },
  { key: 'svg', aliases: [], screenTools: ['pdf-to-svg'], exportTools: ['pdf-to-svg'] },
  { key: 'txt', aliases: ['text'], screenTools: ['pdf-to-text'], exportTools: ['pdf-to-text'] },
  { key: 'rtf', aliases: [], screenTools: ['pdf-to-rtf'], exportTools: ['pdf-to-rtf'] },
  { key: 'md', aliases: ['markdown'], screenTools: ['pdf-to-markdown'], exportTools: ['pdf-to-markdown'] },
  { key: 'html', aliases: [], screenTools: ['pdf-to-html'], exportTools: ['pdf-to-html'] },
  { key: 'epub', aliases: [], screenTools: ['pdf-to-epub'], exportTools: ['pdf-to-epub'] },
  { key: 'pdf-a', aliases: [], screenTools: [], exportTools: ['pdf-a'] },
] as const satisfies readonly FromPdfConversion[];

/** The key of a conversion from PDF, as the service runs it. */
export type FromPdfKey = (typeof FROM_PDF_CONVERSIONS)[number]['key'];

/** A key or an alias of a conversion from PDF. */
export type FromPdfKeyOrAlias = FromPdfKey | (typeof FROM_PDF_CONVERSIONS)[number]['aliases'][number];

const keyOfName: ReadonlyMap<string, FromPdfKey> = new Map(
  FROM_PDF_CONVERSIONS.flatMap((row) => [row.key, ...row.aliases].map((name) => [name, row.key] as const)),
);

/** The conversion a format key names, compared after lower-casing; undefined for a key no conversion has. */
export function fromPdfKeyOf(format: string): FromPdfKey | undefined {
  return keyOfName.get(format.toLowerCase());
}

function toolTable(column: 'screenTools' | 'exportTools'): Readonly<Partial<Record<ToolId, FromPdfKey>>> {
  return Object.freeze(
    Object.fromEntries(FROM_PDF_CONVERSIONS.flatMap((row) => row[column].map((tool) => [tool, row.key]))),
  );
}

/** The key the conversion screen's generic run of each tool hands to the service. */
export const SCREEN_FORMATS = toolTable('screenTools');

/** The key handed to the service for each target of the result screen's export menu. */
export const EXPORT_FORMATS = toolTable('exportTools');

/** The key of the screen's generic run of a tool: DOCX for any tool the table does not name. */
export function screenFormatOfTool(id: string): FromPdfKey {
  return Object.hasOwn(SCREEN_FORMATS, id) ? SCREEN_FORMATS[id as ToolId]! : 'docx';
}

/** The key an export to this tool hands to the service; undefined when the menu does not offer it. */
export function exportFormatOfTool(id: string): FromPdfKey | undefined {
  return Object.hasOwn(EXPORT_FORMATS, id) ? EXPORT_FORMATS[id as ToolId] : undefined;
}
