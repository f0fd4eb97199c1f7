// The user's lasting answer to the default-application prompt.

export const DEFAULT_APP_PROMPT_KEY = 'zarvo-pdf.default-app-prompt';

/** True once the user has asked never to see the prompt again; unreadable storage counts as not. */
export function isPromptSuppressed(storage: Pick<Storage, 'getItem'> | null = safeLocalStorage()): boolean {
  try {
    return storage?.getItem(DEFAULT_APP_PROMPT_KEY) === 'never';
  } catch {
    return false;
  }
}

/** Stores "never"; a failed write is ignored (the prompt still goes away for this run). */
export function suppressPrompt(storage: Pick<Storage, 'setItem'> | null = safeLocalStorage()): void {
  try {
    storage?.setItem(DEFAULT_APP_PROMPT_KEY, 'never');
  } catch {
    /* storage unavailable */
  }
}

function safeLocalStorage(): Storage | null {
  try {
    return typeof localStorage === 'undefined' ? null : localStorage;
  } catch {
    return null;
  }
}
