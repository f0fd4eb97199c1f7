/** How the pointer acts on the pages: panning, selecting text, or drawing a snapshot rectangle. */
export type CursorMode = 'hand' | 'select' | 'snapshot';

export const INITIAL_CURSOR_MODE: CursorMode = 'select';
