// Sorting a selection into one PDF, several PDFs or images, for the screens
// that take either.
import { hasPdfExtension, imageMimeOf } from '../catalog/fileTypes';
import { currentMessages } from '../i18n/language';

export type DroppedFilesResult =
  | { readonly kind: 'error'; readonly message: string }
  | { readonly kind: 'pdf'; readonly file: File }
  | { readonly kind: 'pdfs'; readonly files: File[] }
  | { readonly kind: 'images'; readonly files: File[] };

export interface ClassifyOptions {
  /** Accept several PDFs at once (default false). */
  manyPdfs?: boolean;
}

export function classifyDroppedFiles(files: readonly File[], options: ClassifyOptions = {}): DroppedFilesResult {
  const texts = currentMessages().dropzone.dropped;
  if (files.length === 0) return { kind: 'error', message: texts.none };
  const pdfs = files.filter((file) => hasPdfExtension(file.name));
  const images = files.filter((file) => imageMimeOf(file.name) !== undefined);
  if (pdfs.length + images.length < files.length) return { kind: 'error', message: texts.unsupported };
  if (pdfs.length > 0 && images.length > 0) return { kind: 'error', message: texts.mixed };
  if (pdfs.length > 1) {
    return options.manyPdfs ? { kind: 'pdfs', files: pdfs } : { kind: 'error', message: texts.onePdf };
  }
  if (pdfs.length === 1) return { kind: 'pdf', file: pdfs[0] };
  return { kind: 'images', files: images };
}
