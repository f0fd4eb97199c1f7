// The format chips of a drop zone and the families they belong to, read
// from its accept text (extensions and media types).
import { formatLabelOf } from '../catalog/fileTypes';
import type { Messages } from '../i18n/language';

type Family = string | ((m: Messages) => string);

const imageFamily: Family = (m) => m.formats.families.image;
const textFamily: Family = (m) => m.formats.families.text;

const FAMILIES: Readonly<Record<string, Family>> = {
  PDF: 'PDF',
  DOC: 'Word',
  DOCX: 'Word',
  RTF: 'RTF',
  ODT: 'OpenDocument',
  ODG: 'OpenDocument',
  XLS: 'Excel',
  XLSX: 'Excel',
  CSV: 'Excel',
  ODS: 'OpenDocument',
  PPT: 'PowerPoint',
  PPTX: 'PowerPoint',
  ODP: 'OpenDocument',
  PNG: imageFamily,
  JPG: imageFamily,
  WEBP: imageFamily,
  GIF: imageFamily,
  BMP: imageFamily,
  HEIC: imageFamily,
  TIFF: imageFamily,
  SVG: 'SVG',
  TXT: textFamily,
  MD: textFamily,
  MARKDOWN: textFamily,
  EPUB: 'EPUB',
};

/** ".jpeg" and "image/jpeg" give "JPG"; "text/plain" gives "PLAIN". */
function labelOf(item: string): string {
  return formatLabelOf(item.startsWith('.') ? item.slice(1) : item.includes('/') ? item.slice(item.indexOf('/') + 1) : item);
}

/** The distinct chip labels of an accept text, in order of first appearance. */
export function formatChipLabels(accept: string): string[] {
  const labels: string[] = [];
  for (const raw of accept.split(',')) {
    const item = raw.trim();
    if (item === '') continue;
    const label = labelOf(item);
    if (!labels.includes(label)) labels.push(label);
  }
  return labels;
}

/** The distinct families of the labels, in the current language; an unknown label is its own family. */
export function formatFamilies(labels: readonly string[], m: Messages): string[] {
  const families: string[] = [];
  for (const label of labels) {
    const family = Object.hasOwn(FAMILIES, label) ? FAMILIES[label] : label;
    const text = typeof family === 'function' ? family(m) : family;
    if (!families.includes(text)) families.push(text);
  }
  return families;
}

/** "", "A", "A and B", "A, B and C" (with the language's "and"). */
export function joinFamilies(families: readonly string[], m: Messages): string {
  if (families.length <= 1) return families[0] ?? '';
  return `${families.slice(0, -1).join(', ')} ${m.formats.and} ${families[families.length - 1]}`;
}

/** The drop zone's accessible name: the title, ". " and what files it adds. */
export function dropzoneAccessibleName(title: string, accept: string, m: Messages): string {
  const families = formatFamilies(formatChipLabels(accept), m);
  return `${title}. ${families.length > 0 ? m.dropzone.addFiles(joinFamilies(families, m)) : ''}`;
}
