// A failure told to a person: the reason, never the JavaScript error's class
// name, whatever shape the failure arrives in.
import { describe, expect, it } from 'vitest';
import { errorText } from '../../../src/utils/errorText';

class QpdfError extends Error {
  override name = 'QpdfError';
}

describe('errorText', () => {
  const cases: [string, unknown, string][] = [
    ['a plain error', new Error('.GIF has no reliable conversion engine'), '.GIF has no reliable conversion engine'],
    ['a type error', new TypeError('Failed to fetch'), 'Failed to fetch'],
    ['an error class of its own', new QpdfError('exit status 2'), 'exit status 2'],
    ['a DOM exception', new DOMException('The blob could not be read.', 'NotReadableError'), 'The blob could not be read.'],
    ['an error that crossed a worker', { name: 'Error', message: 'Invalid PDF structure.' }, 'Invalid PDF structure.'],
    ['a library message holding an error in text form', new Error('TypeError: Failed to fetch'), 'Failed to fetch'],
    ['a rejection text', 'Permission denied (os error 13)', 'Permission denied (os error 13)'],
    ['a rejection text in an error in text form', 'Error: disk full', 'disk full'],
    ['an error without a message', new RangeError(''), 'RangeError'],
    ['a number', 42, '42'],
    // A reason that only mentions an error keeps its words.
    ['a reason that names an error later on', new Error('page 2: Error: bad stream'), 'page 2: Error: bad stream'],
    ['a reason that begins with a word ending in "error"', new Error('Terror: a film title'), 'Terror: a film title'],
  ];
  it.each(cases.map(([what, error, text]) => [what, text, error] as const))('%s is told as %j', (_what, text, error) => {
    expect(errorText(error)).toBe(text);
  });
});
