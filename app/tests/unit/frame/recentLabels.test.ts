import { describe, expect, it } from 'vitest';
import { MessageCatalog } from '../../../src/i18n/language';
import { recentDayLabel, recentSizeText } from '../../../src/frame/recentLabels';

describe('recentSizeText', () => {
  it.each([
    [0, '0\u00a0B'],
    [-5, '0\u00a0B'],
    [1023, '1023 B'],
    [1536, '1.5 KB'],
    [1_048_575, '1024.0 KB'],
    [5_242_880, '5.0 MB'],
  ])('%i bytes → %s', (bytes, text) => {
    expect(recentSizeText(bytes)).toBe(text);
  });
});

describe('recentDayLabel', () => {
  const at = (y: number, mo: number, d: number, h = 12, mi = 0) => new Date(y, mo - 1, d, h, mi).getTime();
  const now = at(2026, 3, 30, 0, 1);

  it.each([
    { label: 'later today', time: at(2026, 3, 30, 18), en: 'Today', vi: 'Hôm nay' },
    { label: '23:59 yesterday', time: at(2026, 3, 29, 23, 59), en: 'Yesterday', vi: 'Hôm qua' },
    { label: 'three days back', time: at(2026, 3, 27, 8), en: '3 days ago', vi: '3 ngày trước' },
    { label: 'six days back', time: at(2026, 3, 24, 8), en: '6 days ago', vi: '6 ngày trước' },
    { label: 'a week back', time: at(2026, 3, 23, 8), en: '23/03/2026', vi: '23/3/2026' },
  ])('$label', ({ time, en, vi }) => {
    expect(recentDayLabel(time, 'en', MessageCatalog.en, now)).toBe(en);
    expect(recentDayLabel(time, 'vi', MessageCatalog.vi, now)).toBe(vi);
  });
});
