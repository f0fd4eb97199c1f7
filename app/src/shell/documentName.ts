// The name of the document on screen, shown in the title bar and in the
// native window title. One store for the page; a screen that shows a
// document sets it, and clears it when it goes away.

import { PRODUCT_NAME } from '../catalog/productName';

type Listener = (name: string | null) => void;

let current: string | null = null;
const listeners = new Set<Listener>();

/** The current document name, or null. */
export function currentDocumentName(): string | null {
  return current;
}

/** Stores the name; listeners hear of it only when it differs from the current one. */
export function setDocumentName(name: string | null | undefined): void {
  const next = name ?? null;
  if (next === current) return;
  current = next;
  for (const listener of [...listeners]) listener(next);
}

/** Calls the listener at every change of the name; the answer ends that. */
export function subscribeDocumentName(listener: Listener): () => void {
  const entry: Listener = (name) => listener(name);
  listeners.add(entry);
  return () => {
    listeners.delete(entry);
  };
}

/** The window title for a document name: "name - Zarvo PDF", or the product name alone. */
export function windowTitleFor(name: string | null | undefined): string {
  return name ? `${name} - ${PRODUCT_NAME}` : PRODUCT_NAME;
}
