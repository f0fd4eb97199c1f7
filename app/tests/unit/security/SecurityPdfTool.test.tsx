// @vitest-environment jsdom
// The page count of the chosen file on the security screen: the count the
// file has, or none at all when it cannot be read (a password-locked file
// among them), never a made-up count.
import { act, cleanup, fireEvent, render, waitFor } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { setLanguage } from '../../../src/i18n/language';

// Opening the file waits until the test settles it, so the test knows when
// the screen has had the whole answer.
const opened = vi.hoisted(() => ({
  tried: 0,
  settle: (_outcome: { numPages: number } | Error) => {},
}));

vi.mock('../../../src/services/pdfDocument', () => ({
  openDocument: () => {
    opened.tried += 1;
    return new Promise((resolve, reject) => {
      opened.settle = (outcome) => (outcome instanceof Error ? reject(outcome) : resolve(outcome));
    });
  },
  destroyDocument: async () => undefined,
}));

const { SecurityPdfTool } = await import('../../../src/tools/security/SecurityPdfTool');

beforeAll(() => setLanguage('en'));
afterEach(cleanup);

function passwordError(): Error {
  const error = new Error('No password given');
  error.name = 'PasswordException';
  return error;
}

describe('the chosen file\'s page count', () => {
  // [tool, what opening the file gives, the count shown]
  it.each([
    ['protect-pdf', { numPages: 3 }, '3 pages'],
    ['protect-pdf', passwordError(), null],
    ['unlock-pdf', { numPages: 1 }, '1 page'],
    ['unlock-pdf', passwordError(), null],
    ['flatten-pdf', new Error('Invalid PDF structure.'), null],
  ] as const)('%s, a file that opens as %o, shows %j', async (toolId, outcome, shown) => {
    opened.tried = 0;
    const view = render(<SecurityPdfTool toolId={toolId} onBack={() => {}} />);
    const input = view.container.querySelector('.dropzone-container input[type=file]')!;
    Object.defineProperty(input, 'files', { value: [new File(['%PDF-1.7'], 'locked.pdf', { type: 'application/pdf' })] });
    fireEvent.change(input);
    await waitFor(() => expect(view.container.querySelector('.ready-file-badge .pill-size')).not.toBeNull());
    // The count is read after the file is shown.
    await waitFor(() => expect(opened.tried).toBe(1));
    // The reading's answer, and everything it sets going, runs to its end
    // before a timer does.
    await act(async () => {
      opened.settle(outcome);
      await new Promise((resolve) => setTimeout(resolve, 0));
    });
    expect(opened.tried).toBe(1);
    expect(view.container.querySelector('.ready-file-badge .pill-count')?.textContent ?? null).toBe(shown);
  });
});
