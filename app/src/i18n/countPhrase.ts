/**
 * English count phrases: "1 page" for exactly one, "0 pages", "2 pages" otherwise.
 * Vietnamese has no plural forms, so only the English texts use these.
 */
export function countPhrase(count: number, noun: string): string {
  return count === 1 ? `1 ${noun}` : `${count} ${noun}s`;
}

export const pages = (count: number): string => countPhrase(count, 'page');
export const files = (count: number): string => countPhrase(count, 'file');
export const images = (count: number): string => countPhrase(count, 'image');
export const pdfFiles = (count: number): string => countPhrase(count, 'PDF file');
export const tiles = (count: number): string => countPhrase(count, 'tile');
