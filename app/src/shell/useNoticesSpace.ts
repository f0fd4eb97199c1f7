// The room the desktop notices take at the window's bottom, told to the
// screens: while a notice shows, the shell element carries it as
// --desktop-notices-space (the column's height and its distance from the
// bottom edge; 0px without a notice), and what the screens keep at the bottom
// (their sticky footers, the end of the scrolled content) stays above it.
import { useEffect, type RefObject } from 'react';

export const NOTICES_SPACE = '--desktop-notices-space';

/** The space to keep free at the bottom for the notices column `notices`. */
export function noticesSpace(notices: HTMLElement): number {
  const height = notices.getBoundingClientRect().height;
  if (height <= 0) return 0;
  const bottom = parseFloat(getComputedStyle(notices).bottom) || 0;
  return Math.ceil(height + bottom);
}

export function useNoticesSpace(shell: RefObject<HTMLElement | null>, notices: RefObject<HTMLElement | null>): void {
  useEffect(() => {
    const column = notices.current;
    const root = shell.current;
    if (!column || !root || typeof ResizeObserver === 'undefined') return;
    const update = () => root.style.setProperty(NOTICES_SPACE, `${noticesSpace(column)}px`);
    update();
    const observer = new ResizeObserver(update);
    observer.observe(column);
    return () => {
      observer.disconnect();
      root.style.removeProperty(NOTICES_SPACE);
    };
  }, [shell, notices]);
}
