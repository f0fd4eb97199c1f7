// What the reader's print dialog collects and submits, as pure steps.
import { parsePageRanges } from '../../services/pageRanges';
import type { PrintOrientation } from '../../platform/print';

export type PrintRangeOption = 'all' | 'current' | 'custom';

/** What the print dialog submits. */
export interface PrintRequest {
  rangeOption: PrintRangeOption;
  /** 1-based page numbers; absent for "all". */
  selectedPages?: number[];
  copies: number;
  orientation: PrintOrientation;
}

export const MAX_COPIES = 999;

/** The copies typed in the field: a whole decimal number, 1 when none can be read, never below 1. */
export function copiesFromField(text: string): number {
  const value = Number.parseInt(text, 10);
  return Number.isNaN(value) || value < 1 ? 1 : value;
}

/** The copies kept within 1 to 999. */
export function clampCopies(copies: number): number {
  return Math.min(MAX_COPIES, Math.max(1, Math.trunc(copies) || 1));
}

/** A page's width and height in whole millimetres, from points. */
export function pageSizeMillimetres(size: { width: number; height: number }): { width: number; height: number } {
  return { width: Math.round((size.width * 25.4) / 72), height: Math.round((size.height * 25.4) / 72) };
}

export interface PrintChoice {
  rangeOption: PrintRangeOption;
  customText: string;
  copies: number;
  orientation: PrintOrientation;
}

/** The request a submitted dialog makes, or null when its custom range names no page. */
export function printRequestOf(choice: PrintChoice, currentPage: number, pageCount: number): PrintRequest | null {
  const base = { copies: clampCopies(choice.copies), orientation: choice.orientation };
  if (choice.rangeOption === 'current') return { rangeOption: 'current', selectedPages: [currentPage], ...base };
  if (choice.rangeOption === 'custom') {
    const pages = parsePageRanges(choice.customText, pageCount);
    return pages.length === 0 ? null : { rangeOption: 'custom', selectedPages: pages, ...base };
  }
  return { rangeOption: 'all', ...base };
}
