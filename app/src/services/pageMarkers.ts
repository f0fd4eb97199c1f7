// Page marker lines ("--- PAGE 3 ---") open each page of extracted text. The
// patterns accept the marker word of every interface language, so a text
// extracted in one language is still recognised after a switch to the other.
import { MessageCatalog } from '../i18n/language';

/** Progress of a page-by-page operation: (1-based current, total). */
export type CountProgress = (current: number, total: number) => void;

const markerWords = [...new Set(Object.values(MessageCatalog).map((m) => m.services.render.pageMarker))];
const words = markerWords.map((w) => w.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')).join('|');

/** The marker line of page `pageNumber` with the given marker word. */
export function pageMarkerLine(word: string, pageNumber: number): string {
  return `--- ${word} ${pageNumber} ---`;
}

/** A marker line on a line of its own, with the white space around it (any letter case). */
export const pageMarkerSplitPattern = new RegExp(`\\s*(?<![^\\n])[^\\S\\n]*--- (?:${words}) \\d+ ---[^\\S\\n]*(?![^\\n])\\s*`, 'i');

/** A text that begins with "--- " and a marker word as the catalogue writes it. */
export const pageMarkerLinePattern = new RegExp(`^--- (?:${words})(?![A-Za-z0-9_])`);

/** The marker of page 1 anywhere in a text (any letter case, loose spacing, leading zeros). */
export const firstPageMarkerPattern = new RegExp(`---\\s*(?:${words})\\s*0*1\\s*---`, 'i');

/**
 * Cuts a text into page texts at its marker lines: piece k of extracted
 * text is the text of page k (empty for a page without text). Non-blank
 * text before the first marker forms a piece of its own; a text without
 * markers is one piece.
 */
export function splitPageTexts(text: string): string[] {
  const pieces = text.split(pageMarkerSplitPattern);
  if (pieces.length > 1 && pieces[0].trim() === '') pieces.shift();
  return pieces;
}
