// One page's step of a conversion from PDF, whose failure names the page: the
// person learns which page could not be drawn or read, and a stop at one of
// the worker's limits is told in the catalogue's words, not the worker's.
import { currentMessages } from '../i18n/language';
import { isAbortError, throwIfAborted } from '../utils/cancellation';
import { errorText } from '../utils/errorText';
import { unpackLimitReason } from './unpackLimitText';

/**
 * Runs one page's step; a failure other than a cancellation is reported
 * with the page's label in front of its reason, in the current language.
 */
export async function onPage<T>(pageNumber: number, signal: AbortSignal | undefined, step: () => Promise<T>): Promise<T> {
  try {
    return await step();
  } catch (error) {
    throwIfAborted(signal);
    if (isAbortError(error) || !(error instanceof Error)) throw error;
    const reason = unpackLimitReason(error) ?? errorText(error);
    const named = new Error(`${currentMessages().services.document.page(pageNumber)}: ${reason}`, { cause: error });
    named.name = error.name;
    throw named;
  }
}
