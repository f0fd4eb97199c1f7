import { useCallback, useRef, useState } from 'react';
import { cleanStemInput, downloadNameOf, splitName } from './resultNames';

export interface ResultName {
  /** The user's edited stem, or the default name's stem while unedited. */
  readonly stem: string;
  /** The default name's extension with its dot, or ""; never editable. */
  readonly extension: string;
  readonly onStemChange: (text: string) => void;
  readonly downloadName: string;
}

export interface ResultNames {
  /** The name state of the result known by `key`, whose default name is `defaultName`. */
  fieldFor(defaultName: string, key: string): ResultName;
}

/**
 * Name edits of a set of results, held per key. A call with a different
 * generation (the screen's current result or result list) forgets every edit.
 */
export function useResultNames(generation: unknown): ResultNames {
  const [edits, setEdits] = useState<{ generation: unknown; stems: ReadonlyMap<string, string> }>(() => ({
    generation,
    stems: new Map(),
  }));
  const generationRef = useRef(generation);
  generationRef.current = generation;

  // Edits of another generation never show, even before the state catches up.
  const stems = edits.generation === generation ? edits.stems : null;
  if (stems === null) setEdits({ generation, stems: new Map() });

  const setStem = useCallback((key: string, text: string) => {
    setEdits((previous) => {
      const base = previous.generation === generationRef.current ? previous.stems : new Map<string, string>();
      const next = new Map(base);
      next.set(key, cleanStemInput(text));
      return { generation: generationRef.current, stems: next };
    });
  }, []);

  const fieldFor = (defaultName: string, key: string): ResultName => {
    const defaults = splitName(defaultName);
    const edited = stems?.get(key);
    const stem = edited ?? defaults.stem;
    return {
      stem,
      extension: defaults.extension,
      onStemChange: (text: string) => setStem(key, text),
      downloadName: downloadNameOf(stem, defaultName),
    };
  };

  return { fieldFor };
}

/** The single-result form, keyed by the default name itself. */
export function useResultName(defaultName: string, generation: unknown): ResultName {
  return useResultNames(generation).fieldFor(defaultName, defaultName);
}
