// The size and day texts of a recent-document row.
import type { Language, Messages } from '../i18n/language';

/** "0 B" (with a no-break space), "512 B", "1.5 KB", "5.0 MB"; always a decimal point. */
export function recentSizeText(bytes: number): string {
  if (!(bytes > 0)) return '0\u00a0B';
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1024 * 1024) return `${(bytes / 1024).toFixed(1)} KB`;
  return `${(bytes / (1024 * 1024)).toFixed(1)} MB`;
}

function localMidnight(time: number): number {
  const date = new Date(time);
  return new Date(date.getFullYear(), date.getMonth(), date.getDate()).getTime();
}

/** Whole calendar days from the day of `time` to today (days of 23 or 25 hours count as one). */
export function daysSince(time: number, now: number = Date.now()): number {
  return Math.round((localMidnight(now) - localMidnight(time)) / 86_400_000);
}

/** Today, yesterday, N days ago, or the short date from a week on. */
export function recentDayLabel(time: number, lang: Language, m: Messages, now: number = Date.now()): string {
  const days = daysSince(time, now);
  if (days <= 0) return m.overview.home.today;
  if (days === 1) return m.overview.home.yesterday;
  if (days < 7) return m.overview.home.daysAgo(days);
  return new Date(time).toLocaleDateString(lang === 'vi' ? 'vi-VN' : 'en-GB');
}
