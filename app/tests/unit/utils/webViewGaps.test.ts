import { describe, expect, it } from 'vitest';
import { installWebViewGaps, readableStreamValues } from '../../../src/utils/webViewGaps';

/** A stream of the chunks, recording whether it was cancelled. */
function streamOf<T>(chunks: T[], failAfter?: Error) {
  const state = { cancelled: false };
  let i = 0;
  const stream = new ReadableStream<T>({
    pull(controller) {
      if (i < chunks.length) controller.enqueue(chunks[i++]);
      else if (failAfter) controller.error(failAfter);
      else controller.close();
    },
    cancel() {
      state.cancelled = true;
    },
  });
  return { stream, state };
}

async function collect<T>(iterator: AsyncIterable<T>): Promise<T[]> {
  const out: T[] = [];
  for await (const x of iterator) out.push(x);
  return out;
}

describe('readableStreamValues', () => {
  it('yields every chunk in order and releases the stream at the end', async () => {
    const { stream, state } = streamOf([1, 2, 3]);
    const iterator = readableStreamValues.call(stream);
    expect(stream.locked).toBe(true);
    expect(await collect(iterator)).toEqual([1, 2, 3]);
    expect(stream.locked).toBe(false);
    expect(state.cancelled).toBe(false);
  });

  it.each([
    [undefined, true],
    [{ preventCancel: true }, false],
  ])('leaving early with options %j cancels the stream: %s', async (options, cancelled) => {
    const { stream, state } = streamOf(['a', 'b', 'c']);
    const seen: string[] = [];
    for await (const x of readableStreamValues.call<ReadableStream<string>, [typeof options], AsyncGenerator<string>>(stream, options)) {
      seen.push(x);
      break;
    }
    expect(seen).toEqual(['a']);
    expect(state.cancelled).toBe(cancelled);
    expect(stream.locked).toBe(false);
  });

  it("throws the stream's error and releases the lock", async () => {
    const failure = new Error('broken stream');
    const { stream } = streamOf([1], failure);
    await expect(collect(readableStreamValues.call(stream))).rejects.toBe(failure);
    expect(stream.locked).toBe(false);
  });
});

describe('installWebViewGaps', () => {
  it('fills async iteration where the engine has none, so for await works on a stream', async () => {
    // An engine without stream iteration: a class of its own whose prototype lacks it.
    class BareStream {
      constructor(private inner: ReadableStream<number>) {}
      getReader() {
        return this.inner.getReader();
      }
    }
    const target = { ReadableStream: BareStream as unknown as { prototype: object } };
    expect(installWebViewGaps(target)).toEqual([
      'ReadableStream.prototype.values',
      'ReadableStream.prototype[Symbol.asyncIterator]',
    ]);
    const bare = new BareStream(streamOf([4, 5]).stream) as unknown as AsyncIterable<number>;
    expect(await collect(bare)).toEqual([4, 5]);
    // A second boot adds nothing.
    expect(installWebViewGaps(target)).toEqual([]);
  });

  it("keeps the engine's own iteration", () => {
    const proto = ReadableStream.prototype as unknown as Record<symbol, unknown>;
    const native = proto[Symbol.asyncIterator];
    expect(installWebViewGaps({ ReadableStream })).toEqual([]);
    expect(proto[Symbol.asyncIterator]).toBe(native);
  });
});
