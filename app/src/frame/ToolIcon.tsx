// One icon of the lucide set per tool id.
import {
  BookOpen,
  Copy,
  Crop,
  FileImage,
  FileSpreadsheet,
  FileText,
  FileType,
  Files,
  Hash,
  Layers,
  LayoutList,
  Lock,
  LockOpen,
  Minimize2,
  PenLine,
  Presentation,
  RotateCw,
  ScanText,
  Scissors,
  ShieldCheck,
  Sparkles,
  Stamp,
  Trash,
  WandSparkles,
  type LucideIcon,
} from 'lucide-react';

/** The lucide icons that tools use, by their names in the set. */
export const toolIconComponents = {
  'book-open': BookOpen,
  files: Files,
  scissors: Scissors,
  copy: Copy,
  'minimize-2': Minimize2,
  'wand-sparkles': WandSparkles,
  'pen-line': PenLine,
  crop: Crop,
  layers: Layers,
  'rotate-cw': RotateCw,
  trash: Trash,
  stamp: Stamp,
  hash: Hash,
  lock: Lock,
  'lock-open': LockOpen,
  'scan-text': ScanText,
  sparkles: Sparkles,
  'file-text': FileText,
  presentation: Presentation,
  'file-spreadsheet': FileSpreadsheet,
  'file-image': FileImage,
  'file-type': FileType,
  'shield-check': ShieldCheck,
  'layout-list': LayoutList,
} as const satisfies Record<string, LucideIcon>;

export type ToolIconName = keyof typeof toolIconComponents;

const groups: readonly (readonly [ToolIconName, readonly string[]])[] = [
  ['book-open', ['view-pdf']],
  ['files', ['merge']],
  ['scissors', ['split']],
  ['copy', ['extract-pages']],
  ['minimize-2', ['compress']],
  ['wand-sparkles', ['remove-background']],
  ['pen-line', ['edit-pdf']],
  ['crop', ['crop-pdf']],
  ['layers', ['organize', 'flatten-pdf', 'odg-to-pdf']],
  ['rotate-cw', ['rotate']],
  ['trash', ['delete-pages']],
  ['stamp', ['watermark']],
  ['hash', ['page-numbers']],
  ['lock', ['protect-pdf']],
  ['lock-open', ['unlock-pdf']],
  ['scan-text', ['pdf-ocr']],
  ['sparkles', ['pdf-to-any', 'any-to-pdf']],
  ['file-text', ['pdf-to-word', 'pdf-to-docx', 'word-to-pdf', 'docx-to-pdf', 'odt-to-pdf']],
  ['presentation', ['pdf-to-powerpoint', 'pdf-to-pptx', 'powerpoint-to-pdf', 'pptx-to-pdf', 'odp-to-pdf']],
  [
    'file-spreadsheet',
    ['pdf-to-excel', 'pdf-to-xlsx', 'excel-to-pdf', 'xlsx-to-pdf', 'xls-to-pdf', 'ods-to-pdf'],
  ],
  [
    'file-image',
    ['pdf-to-image', 'pdf-to-png', 'pdf-to-tiff', 'image-to-pdf', 'jpg-to-pdf', 'png-to-pdf', 'webp-to-pdf', 'heic-to-pdf', 'tiff-to-pdf'],
  ],
  [
    'file-type',
    [
      'pdf-to-svg',
      'svg-to-pdf',
      'pdf-to-html',
      'pdf-to-markdown',
      'markdown-to-pdf',
      'pdf-to-epub',
      'epub-to-pdf',
      'pdf-to-rtf',
      'rtf-to-pdf',
      'pdf-to-text',
      'text-to-pdf',
    ],
  ],
  ['shield-check', ['pdf-a']],
  ['layout-list', ['all-tools']],
];

/** The icon of each tool id that has one of its own. */
export const toolIconTable: ReadonlyMap<string, ToolIconName> = new Map(
  groups.flatMap(([icon, ids]) => ids.map((id) => [id, icon] as const)),
);

/** The icon name of a tool id ("file-text" for any id the table lacks). */
export function toolIconName(id: string): ToolIconName {
  return toolIconTable.get(id) ?? 'file-text';
}

export interface ToolIconProps {
  id: string;
  size?: number;
  className?: string;
}

export function ToolIcon({ id, size = 22, className }: ToolIconProps) {
  const Icon = toolIconComponents[toolIconName(id)];
  return <Icon size={size} className={className} aria-hidden="true" />;
}
