// The tool screens of the application, each a module of its own that is
// fetched the first time its place is shown. Which places mount which
// screen, with which properties, is decided by AppShell.
import type { ComponentType } from 'react';
import { memoizedLoader } from '../utils/memoizedLoader';

import type {
  BackProps,
  SelectProps,
  SplitMode,
  OrganizeMode,
  SecurityToolId,
  ReaderProps,
  MergeProps,
  SplitProps,
  CropProps,
  CompressProps,
  RemoveBackgroundProps,
  EditProps,
  OrganizeProps,
  SecurityProps,
  ConvertProps,
} from './screenProps';

export type {
  BackProps,
  SelectProps,
  SplitMode,
  OrganizeMode,
  SecurityToolId,
  ReaderProps,
  MergeProps,
  SplitProps,
  CropProps,
  CompressProps,
  RemoveBackgroundProps,
  EditProps,
  OrganizeProps,
  SecurityProps,
  ConvertProps,
};

/**
 * Fetches the reader's PDF services (the PDF library with them) ahead of the
 * reader itself, e.g. while a PDF opened with the program is still being read.
 */
export function warmReaderPdf(): Promise<unknown> {
  return import('../tools/reader/readerPdfLoader').then((m) => m.loadReaderPdf());
}

/**
 * Opens a PDF that the reader is about to be handed in the reader's PDF
 * services, ahead of the hand-over (see preopenedDocument).
 */
export function preopenReaderDocument(file: File): Promise<void> {
  return import('../tools/reader/readerPdfLoader')
    .then((m) => m.loadReaderPdf())
    .then((pdf) => pdf.preopenDocument(file));
}

export const screenLoaders = {
  reader: memoizedLoader<ComponentType<ReaderProps>>(() => import('../tools/reader/PdfReaderTool').then((m) => m.PdfReaderTool)),
  merge: memoizedLoader<ComponentType<MergeProps>>(() => import('../tools/merge/MergeTab').then((m) => m.MergeTab)),
  split: memoizedLoader<ComponentType<SplitProps>>(() => import('../tools/split/SplitPdfTool').then((m) => m.SplitPdfTool)),
  crop: memoizedLoader<ComponentType<CropProps>>(() => import('../tools/crop/CropPdfTool').then((m) => m.CropPdfTool)),
  compress: memoizedLoader<ComponentType<CompressProps>>(() => import('../tools/compress/CompressTool').then((m) => m.CompressTool)),
  removeBackground: memoizedLoader<ComponentType<RemoveBackgroundProps>>(() =>
    import('../tools/removeBackground/RemoveBackgroundTool').then((m) => m.RemoveBackgroundTool),
  ),
  edit: memoizedLoader<ComponentType<EditProps>>(() => import('../tools/edit/EditPdfTool').then((m) => m.EditPdfTool)),
  organize: memoizedLoader<ComponentType<OrganizeProps>>(() => import('../tools/organize/OrganizeTab').then((m) => m.OrganizeTab)),
  security: memoizedLoader<ComponentType<SecurityProps>>(() => import('../tools/security/SecurityPdfTool').then((m) => m.SecurityPdfTool)),
  convert: memoizedLoader<ComponentType<ConvertProps>>(() =>
    import('../tools/convert/DedicatedConvertTool').then((m) => m.DedicatedConvertTool),
  ),
};

export const splitModes: readonly SplitMode[] = ['split', 'extract-pages'];
export const organizeModes: readonly OrganizeMode[] = ['organize', 'rotate', 'delete-pages', 'watermark', 'page-numbers'];
export const securityToolIds: readonly SecurityToolId[] = ['protect-pdf', 'unlock-pdf', 'flatten-pdf', 'pdf-ocr'];
