import { describe, expect, it, vi } from 'vitest';
import { DEFAULT_APP_PROMPT_KEY, isPromptSuppressed, suppressPrompt } from '../../../src/shell/defaultAppPromptChoice';
import { currentDocumentName, setDocumentName, subscribeDocumentName, windowTitleFor } from '../../../src/shell/documentName';
import { createLatestAnswerGate } from '../../../src/shell/latestAnswer';
import { downloadPercent } from '../../../src/shell/updateProgress';

describe('window title and document name', () => {
  it.each([
    [null, 'Zarvo PDF'],
    [undefined, 'Zarvo PDF'],
    ['', 'Zarvo PDF'],
    ['report.pdf', 'report.pdf - Zarvo PDF'],
  ])('windowTitleFor(%j) is %j', (name, title) => {
    expect(windowTitleFor(name)).toBe(title);
  });

  it('tells listeners only of real changes, until they leave', () => {
    const heard: (string | null)[] = [];
    const stop = subscribeDocumentName((name) => heard.push(name));
    setDocumentName('a.pdf');
    setDocumentName('a.pdf');
    setDocumentName(undefined);
    setDocumentName(null);
    stop();
    setDocumentName('b.pdf');
    expect(heard).toEqual(['a.pdf', null]);
    expect(currentDocumentName()).toBe('b.pdf');
    setDocumentName(null);
  });
});

describe('downloadPercent', () => {
  it.each([
    [{ downloaded: 10 }, undefined],
    [{ downloaded: 10, total: 0 }, undefined],
    [{ downloaded: 10, total: -5 }, undefined],
    [{ downloaded: 0, total: 200 }, 0],
    [{ downloaded: 199, total: 200 }, 99],
    [{ downloaded: 200, total: 200 }, 100],
    [{ downloaded: 500, total: 200 }, 100],
    [{ downloaded: -5, total: 200 }, 0],
  ])('%j -> %j', (progress, percent) => {
    expect(downloadPercent(progress)).toBe(percent);
  });
});

describe('default-app prompt choice', () => {
  const memory = (initial: Record<string, string> = {}) => {
    const data = new Map(Object.entries(initial));
    return {
      getItem: (key: string) => data.get(key) ?? null,
      setItem: (key: string, value: string) => void data.set(key, value),
    };
  };

  it.each([
    [{}, false],
    [{ [DEFAULT_APP_PROMPT_KEY]: 'never' }, true],
    [{ [DEFAULT_APP_PROMPT_KEY]: 'later' }, false],
    [{ [DEFAULT_APP_PROMPT_KEY]: 'NEVER' }, false],
  ])('stored %j suppresses: %s', (stored, suppressed) => {
    expect(isPromptSuppressed(memory(stored))).toBe(suppressed);
  });

  it('remembers "never", and treats storage that fails as not suppressed', () => {
    const storage = memory();
    suppressPrompt(storage);
    expect(storage.getItem(DEFAULT_APP_PROMPT_KEY)).toBe('never');
    expect(isPromptSuppressed(storage)).toBe(true);

    const broken = {
      getItem: vi.fn(() => {
        throw new Error('denied');
      }),
      setItem: vi.fn(() => {
        throw new Error('full');
      }),
    };
    expect(isPromptSuppressed(broken)).toBe(false);
    expect(() => suppressPrompt(broken)).not.toThrow();
  });
});

describe('createLatestAnswerGate', () => {
  it('applies only the newest of overlapping answers, whatever order they arrive in', () => {
    const gate = createLatestAnswerGate();
    const first = gate.begin();
    const second = gate.begin();
    expect(second()).toBe(true);
    expect(first()).toBe(false);
    const third = gate.begin();
    expect(second()).toBe(false);
    expect(third()).toBe(true);
  });

  it('applies nothing once closed', () => {
    const gate = createLatestAnswerGate();
    const only = gate.begin();
    gate.close();
    expect(only()).toBe(false);
    expect(gate.closed).toBe(true);
  });
});
