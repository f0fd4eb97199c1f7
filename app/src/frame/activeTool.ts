// The current place, given by the shell to everything drawn in its screen
// area (the drop zone reads it to find its tool's record).
import { createContext, useContext } from 'react';
import type { RouteId } from '../utils/toolRoute';

export const ActiveToolContext = createContext<RouteId | null>(null);

/** The current place, or null outside the shell's screen area. */
export function useActiveTool(): RouteId | null {
  return useContext(ActiveToolContext);
}
