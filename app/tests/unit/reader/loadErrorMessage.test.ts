import { describe, expect, it } from 'vitest';
import { loadErrorMessage } from '../../../src/tools/reader/loadErrorMessage';

const wrapped = (cause: unknown) => new Error('Could not read the PDF.', { cause });

describe('load error text', () => {
  it.each([
    ["the library's message carried as the cause", wrapped(new Error('No password given')), 'No password given'],
    ['the message itself without a cause', new Error('Invalid PDF structure.'), 'Invalid PDF structure.'],
    ['the message when the cause says nothing', wrapped(new Error('')), 'Could not read the PDF.'],
    ['the fixed text for an empty failure', new Error(''), 'Failed to open PDF'],
    ['the fixed text for something thrown that is no error', 'boom', 'Failed to open PDF'],
  ])('shows %s', (_, error, text) => {
    expect(loadErrorMessage(error)).toBe(text);
  });
});
