// Where files that reach the application from outside a tool screen go:
// files opened with the program and files dropped or picked on the home.
import { toolsAcceptingExtension } from '../catalog/fileTypes';
import { isPdfName } from '../catalog/pdfNames';
import { isToolHidden, platformKind, readerOnly, type PlatformKind, type ToolId } from '../catalog/toolCatalog';

export type IncomingDecision =
  | { readonly kind: 'none' }
  | { readonly kind: 'open'; readonly tool: ToolId; readonly files: File[] }
  | { readonly kind: 'choose'; readonly file: File; readonly tools: ToolId[] }
  | { readonly kind: 'unsupported'; readonly file: File };

/** A decision that needs the incoming-file dialog. */
export type IncomingChoice = Extract<IncomingDecision, { kind: 'choose' | 'unsupported' }>;

function isPdfFile(file: File): boolean {
  return isPdfName(file.name, 'ending');
}

/**
 * Reader-only: the PDFs to the reader (none: the first file is unsupported).
 * Otherwise several files to merge, one PDF to the reader, and any other
 * single file to a choice among the tools that take its extension.
 */
export function routeIncomingFiles(
  files: readonly File[],
  platform: PlatformKind = platformKind(),
  readerOnlyMode: boolean = readerOnly(),
): IncomingDecision {
  if (files.length === 0) return { kind: 'none' };
  if (readerOnlyMode) {
    const pdfs = files.filter(isPdfFile);
    return pdfs.length > 0 ? { kind: 'open', tool: 'view-pdf', files: pdfs } : { kind: 'unsupported', file: files[0] };
  }
  if (files.length > 1) return { kind: 'open', tool: 'merge', files: [...files] };
  const file = files[0];
  if (isPdfFile(file) && !isToolHidden('view-pdf', platform, readerOnlyMode)) {
    return { kind: 'open', tool: 'view-pdf', files: [file] };
  }
  const tools = toolsAcceptingExtension(file.name);
  return tools.length > 0 ? { kind: 'choose', file, tools } : { kind: 'unsupported', file };
}

