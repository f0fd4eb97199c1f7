/**
 * The page with the greatest visible height among the stored heights (page
 * number to px); on a tie the one stored first. Null when none is visible.
 */
export function mostVisiblePage(heights: ReadonlyMap<number, number>): number | null {
  let best: number | null = null;
  let bestHeight = 0;
  for (const [page, height] of heights) {
    if (height > bestHeight) {
      best = page;
      bestHeight = height;
    }
  }
  return best;
}
