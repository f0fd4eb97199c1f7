// @vitest-environment jsdom
import { act, cleanup, render } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { RefusedFile } from '../../../src/platform/platform';

let tell: (refused: RefusedFile[]) => void = () => undefined;
vi.mock('../../../src/platform/platform', () => ({
  platform: () => ({
    onRefusedFiles: (callback: (refused: RefusedFile[]) => void) => {
      tell = callback;
      return () => undefined;
    },
  }),
}));

const { RefusedFilesNotice, refusedLines } = await import('../../../src/shell/RefusedFilesNotice');
const { MessageCatalog } = await import('../../../src/i18n/messages');

afterEach(() => cleanup());

describe('RefusedFilesNotice', () => {
  it('names the refused files by reason in one notice until it is closed', async () => {
    const view = render(<RefusedFilesNotice />);
    expect(view.container.querySelector('.refused-files-notice')).toBeNull();
    await act(async () => tell([{ path: '/d/huge.pdf', reason: 'too-large' }]));
    await act(async () => tell([{ path: '/d/f201.pdf', reason: 'too-many' }, { path: '/d/big.pdf', reason: 'too-large' }]));
    const notice = view.getByRole('alert');
    expect(notice.textContent).toContain('Larger than 1 GiB, the most Zarvo PDF can open: huge.pdf, big.pdf');
    expect(notice.textContent).toContain('More than 200 files opened at once: f201.pdf');
    expect(view.container.querySelectorAll('.refused-files-notice')).toHaveLength(1);
    await act(async () => view.getByRole('button').click());
    expect(view.queryByRole('alert')).toBeNull();
  });

  it('speaks both languages and counts the names it leaves out', () => {
    const many: RefusedFile[] = Array.from({ length: 13 }, (_, i) => ({ path: `/d/f${i}.pdf`, reason: 'too-many' }));
    expect(refusedLines(MessageCatalog.en, many)).toEqual([
      'More than 200 files opened at once: f0.pdf, f1.pdf, f2.pdf, f3.pdf, f4.pdf, f5.pdf, f6.pdf, f7.pdf, f8.pdf, f9.pdf and 3 more',
    ]);
    expect(refusedLines(MessageCatalog.vi, [{ path: '/d/x\uFFFD.pdf', reason: 'not-utf8' }])).toEqual([
      'Đường dẫn của tệp không đọc được thành chữ: x\uFFFD.pdf',
    ]);
  });

  it.each([
    ['en', 'Not a file but a folder, a pipe or a device: Scans, pipe.pdf, zero'],
    ['vi', 'Không phải là tệp mà là thư mục, ống dẫn hoặc thiết bị: Scans, pipe.pdf, zero'],
  ] as const)('names a folder, a FIFO and a device given as files (%s), apart from an ordinary refusal', (language, line) => {
    const refused: RefusedFile[] = [
      { path: '/home/u/Scans', reason: 'not-a-file' },
      { path: '/tmp/pipe.pdf', reason: 'not-a-file' },
      { path: '/dev/zero', reason: 'not-a-file' },
      { path: '/d/huge.pdf', reason: 'too-large' },
    ];
    const lines = refusedLines(MessageCatalog[language], refused);
    expect(lines).toHaveLength(2);
    expect(lines[0]).toBe(line);
  });
});
