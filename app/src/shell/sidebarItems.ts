// The sidebar's entries: the direct links and the items of its three
// flyouts. Built once when the module loads; hidden tools are dropped each
// time a list is shown.
import { isToolHidden, toolRecordOf, type ToolId } from '../catalog/toolCatalog';
import { currentMessages, type Messages } from '../i18n/language';

export interface SidebarItem {
  key: ToolId;
  toolId: ToolId;
  /** The entry's text in the given message tree (a fixed text is the same in both). */
  label: (m: Messages) => string;
  /** The tool's catalogue colour. */
  color: string;
  badge?: (m: Messages) => string;
}

type Label = string | ((m: Messages) => string);

/** The item of a catalogue tool; an id the catalogue lacks is a programming error. */
export function sidebarItem(toolId: string, label: Label, badge?: (m: Messages) => string): SidebarItem {
  const record = toolRecordOf(toolId);
  if (!record) throw new Error(currentMessages().nav.missingTool(toolId));
  const item: SidebarItem = {
    key: record.id,
    toolId: record.id,
    label: typeof label === 'string' ? () => label : label,
    color: record.color,
  };
  if (badge) item.badge = badge;
  return item;
}

export const directLinks: readonly SidebarItem[] = [
  sidebarItem('merge', (m) => m.nav.items.mergePdf),
  sidebarItem('organize', (m) => m.nav.items.organizePages),
  sidebarItem('edit-pdf', (m) => m.nav.items.editText),
  sidebarItem('remove-background', (m) => m.nav.items.removeBackground),
];

export const convertItems: readonly SidebarItem[] = [
  sidebarItem('pdf-to-word', 'PDF → Word'),
  sidebarItem('pdf-to-powerpoint', 'PDF → PowerPoint'),
  sidebarItem('pdf-to-excel', 'PDF ↔ Excel/CSV'),
  sidebarItem('pdf-to-image', (m) => m.nav.items.pdfToImage),
  sidebarItem('pdf-to-text', (m) => m.nav.items.pdfToText),
  sidebarItem('text-to-pdf', (m) => m.nav.items.textToPdf),
  sidebarItem('pdf-a', 'PDF → PDF/A', (m) => m.nav.badges.experimental),
  sidebarItem('pdf-ocr', 'PDF OCR'),
];

export const pageToolItems: readonly SidebarItem[] = [
  sidebarItem('split', (m) => m.nav.items.split),
  sidebarItem('extract-pages', (m) => m.nav.items.extractPages),
  sidebarItem('delete-pages', (m) => m.nav.items.deletePages),
  sidebarItem('rotate', (m) => m.nav.items.rotate),
  sidebarItem('compress', (m) => m.nav.items.compress),
  sidebarItem('crop-pdf', (m) => m.nav.items.cropPdf),
  sidebarItem('page-numbers', (m) => m.nav.items.pageNumbers),
  sidebarItem('watermark', (m) => m.nav.items.watermark),
];

export const securityItems: readonly SidebarItem[] = [
  sidebarItem('protect-pdf', (m) => m.nav.items.protect),
  sidebarItem('unlock-pdf', (m) => m.nav.items.unlock),
  sidebarItem('flatten-pdf', (m) => m.nav.items.flatten),
];

/** The items whose tools are not hidden, in order. */
export function visibleItems(items: readonly SidebarItem[]): SidebarItem[] {
  return items.filter((item) => !isToolHidden(item.toolId));
}

/** True when the top of a flyout group lies low enough in the window for its menu to open upward. */
export function opensUpward(groupTop: number, windowHeight: number): boolean {
  return groupTop > windowHeight * 0.48;
}
