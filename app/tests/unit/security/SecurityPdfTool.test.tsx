// @vitest-environment jsdom
// The page count of the chosen file on the security screen: the count the
// file has, or none at all when it cannot be read (a password-locked file
// among them), never a made-up count.
import { cleanup, fireEvent, render, waitFor } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { setLanguage } from '../../../src/i18n/language';

const opened = vi.hoisted(() => ({ outcome: null as { numPages: number } | Error | null, tried: 0, actions: [] as string[] }));

vi.mock('../../../src/services/pdfDocument', () => ({
  openDocument: async () => {
    opened.tried += 1;
    if (opened.outcome instanceof Error) throw opened.outcome;
    return opened.outcome;
  },
  destroyDocument: async () => undefined,
}));

// The screen's state changes, in order: the page count is shown (or not) once
// the reading has told its count to the screen.
vi.mock('../../../src/tools/security/securityState', async (importOriginal) => {
  const real = await importOriginal<typeof import('../../../src/tools/security/securityState')>();
  return {
    ...real,
    securityReducer: (state: Parameters<typeof real.securityReducer>[0], action: Parameters<typeof real.securityReducer>[1]) => {
      opened.actions.push(action.type);
      return real.securityReducer(state, action);
    },
  };
});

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
    opened.outcome = outcome;
    opened.tried = 0;
    opened.actions = [];
    const view = render(<SecurityPdfTool toolId={toolId} onBack={() => {}} />);
    const input = view.container.querySelector('.dropzone-container input[type=file]')!;
    Object.defineProperty(input, 'files', { value: [new File(['%PDF-1.7'], 'locked.pdf', { type: 'application/pdf' })] });
    fireEvent.change(input);
    await waitFor(() => expect(view.container.querySelector('.ready-file-badge .pill-size')).not.toBeNull());
    // The count is read after the file is shown: wait until the reading has told the screen its count.
    await waitFor(() => expect(opened.actions).toContain('page-count'));
    expect(opened.tried).toBe(1);
    expect(view.container.querySelector('.ready-file-badge .pill-count')?.textContent ?? null).toBe(shown);
  });
});
