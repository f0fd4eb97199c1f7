import { describe, expect, it } from 'vitest';
import {
  initialSecurityState,
  runRefusal,
  securityReducer,
  type SecurityAction,
  type SecurityState,
} from '../../../src/tools/security/securityState';

const pdf = (name: string) => new File(['%PDF-1.7'], name, { type: 'application/pdf' });
const run = (state: SecurityState, ...actions: SecurityAction[]) => actions.reduce(securityReducer, state);
const texts = { passwordRequired: 'required', passwordMismatch: 'mismatch', unlockPasswordRequired: 'unlock required' };

describe('the file', () => {
  it('a new file clears the count, the status and both kinds of result; the options stay', () => {
    const a = pdf('a.pdf');
    const busy = run(
      initialSecurityState(),
      { type: 'file', file: a },
      { type: 'page-count', file: a, count: 4 },
      { type: 'password', value: 'secret' },
      { type: 'ocr-mode', mode: 'force-ocr' },
      { type: 'status', message: 'old' },
      { type: 'ocr-done', records: [] },
    );
    const b = pdf('b.pdf');
    expect(run(busy, { type: 'file', file: b })).toMatchObject({
      file: b,
      pageCount: 0,
      status: null,
      result: null,
      ocrResults: null,
      password: 'secret',
      ocrMode: 'force-ocr',
    });
  });

  it('a page count read for a file replaced meanwhile, or after starting over, is dropped', () => {
    const a = pdf('a.pdf');
    const b = pdf('b.pdf');
    expect(run(initialSecurityState(), { type: 'file', file: a }, { type: 'file', file: b }, { type: 'page-count', file: a, count: 9 }).pageCount).toBe(0);
    expect(run(initialSecurityState(), { type: 'file', file: a }, { type: 'reset' }, { type: 'page-count', file: a, count: 9 }).pageCount).toBe(0);
  });

  it('starting over clears the passwords and the progress but keeps the flatten and OCR choices', () => {
    const state = run(
      initialSecurityState(),
      { type: 'file', file: pdf('a.pdf') },
      { type: 'password', value: 'x' },
      { type: 'confirmation', value: 'x' },
      { type: 'flatten-mode', mode: 'full-visual' },
      { type: 'ocr-languages', languages: 'eng' },
      { type: 'run-start' },
      { type: 'progress', percent: 40, step: 'Flattening' },
      { type: 'reset' },
    );
    expect(state).toMatchObject({ file: null, password: '', confirmation: '', processing: false, percent: 0, step: '', flattenMode: 'full-visual', ocrLanguages: 'eng' });
  });
});

describe('a run', () => {
  it.each([
    ['protect-pdf', '', '', 'required'],
    ['protect-pdf', 'a', 'b', 'mismatch'],
    ['protect-pdf', 'a', '', null],
    ['protect-pdf', 'a', 'a', null],
    ['unlock-pdf', '', '', 'unlock required'],
    ['unlock-pdf', 'a', '', null],
    ['flatten-pdf', '', '', null],
    ['pdf-ocr', '', '', null],
  ] as const)('%s with password "%s" and confirmation "%s" is refused with %s', (toolId, password, confirmation, expected) => {
    expect(runRefusal(toolId, { password, confirmation }, texts)).toBe(expected);
  });

  it('progress keeps the percentage when a step comes without one; the card goes whatever the outcome', () => {
    const state = run(initialSecurityState(), { type: 'status', message: 'old' }, { type: 'run-start' }, { type: 'progress', percent: 20, step: 'Starting' }, {
      type: 'progress',
      step: 'Loading the engine',
    });
    expect(state).toMatchObject({ processing: true, status: null, percent: 20, step: 'Loading the engine' });
    const blob = new Blob(['x']);
    const done = run(state, { type: 'done', result: { filename: 'a_protected.pdf', blob, size: 1 } }, { type: 'run-end' });
    expect(done).toMatchObject({ processing: false, result: { filename: 'a_protected.pdf', size: 1 } });
    expect(run(state, { type: 'status', message: 'Cancelled.' }, { type: 'run-end' })).toMatchObject({ processing: false, result: null, status: 'Cancelled.' });
  });
});
