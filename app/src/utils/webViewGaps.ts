// What the system web view lacks and the page's libraries expect, filled in
// once at boot before any of them runs. Each filler is added only where the
// engine has nothing of its own, so an engine that gains the feature keeps
// its native one.
//
// - `ReadableStream` async iteration (`for await (const chunk of stream)` and
//   `stream.values()`): the PDF library reads every page's text this way.

interface ValuesOptions {
  preventCancel?: boolean;
}

/**
 * `ReadableStream.prototype.values` as the streams standard defines it: the
 * stream is locked at once; the iterator yields each chunk, ends (and
 * releases the lock) when the stream closes, throws the stream's error, and
 * when left early (`break`, `return`) cancels the stream unless
 * `preventCancel` is set.
 */
export function readableStreamValues<T>(this: ReadableStream<T>, options?: ValuesOptions): AsyncGenerator<T, undefined> {
  const preventCancel = Boolean(options?.preventCancel);
  const reader = this.getReader();
  return (async function* () {
    let settled = false;
    try {
      for (;;) {
        const { done, value } = await reader.read();
        if (done) {
          settled = true;
          return undefined;
        }
        yield value;
      }
    } catch (error) {
      settled = true;
      throw error;
    } finally {
      // Left early: the consumer does not want the rest.
      if (!settled && !preventCancel) await reader.cancel().catch(() => undefined);
      reader.releaseLock();
    }
  })();
}

/** The globals the fillers look at (the page's window, or a stand-in in tests). */
export interface GapTarget {
  ReadableStream?: { prototype: object };
}

/** Installs what the engine lacks; answers the names of the features filled in. */
export function installWebViewGaps(target: GapTarget = globalThis as GapTarget): string[] {
  const filled: string[] = [];
  const streamProto = target.ReadableStream?.prototype as Record<PropertyKey, unknown> | undefined;
  if (streamProto) {
    if (typeof streamProto.values !== 'function') {
      Object.defineProperty(streamProto, 'values', {
        value: readableStreamValues,
        writable: true,
        configurable: true,
      });
      filled.push('ReadableStream.prototype.values');
    }
    if (typeof streamProto[Symbol.asyncIterator] !== 'function') {
      Object.defineProperty(streamProto, Symbol.asyncIterator, {
        value: streamProto.values,
        writable: true,
        configurable: true,
      });
      filled.push('ReadableStream.prototype[Symbol.asyncIterator]');
    }
  }
  return filled;
}
