import type { DownloadProgress } from '../platform/platform';

/** The whole percentage downloaded, clamped to 0..100; undefined while the size is unknown. */
export function downloadPercent(progress: DownloadProgress): number | undefined {
  const { downloaded, total } = progress;
  if (typeof total !== 'number' || !(total > 0)) return undefined;
  const percent = Math.floor((downloaded / total) * 100);
  if (Number.isNaN(percent)) return undefined;
  return Math.min(100, Math.max(0, percent));
}
