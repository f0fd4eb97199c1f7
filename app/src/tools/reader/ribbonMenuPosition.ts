// Where a floating ribbon menu opens: just under its button, kept inside the window.

/** Room kept for a menu at the window's right edge. */
const MENU_ROOM_PX = 180;
const EDGE_PX = 8;
const GAP_PX = 4;

export interface MenuPosition {
  top: number;
  left: number;
}

/** Fixed coordinates of a menu under an anchor box, in px of a window `innerWidth` wide. */
export function ribbonMenuPosition(anchor: { bottom: number; left: number }, innerWidth: number): MenuPosition {
  return {
    top: anchor.bottom + GAP_PX,
    left: Math.max(EDGE_PX, Math.min(anchor.left, innerWidth - MENU_ROOM_PX)),
  };
}
