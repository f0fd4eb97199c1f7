// A bridge that records every call and answers from a table of handlers, with
// the callbacks the page registered at hand so that tests can play the shell.
import type { Bridge, BytesAnswer, CommandArgs, InvokeOptions, RawPayload } from '../../../src/platform/bridge';

export interface RecordedCall {
  command: string;
  args: CommandArgs | RawPayload | undefined;
  headers: Record<string, string> | undefined;
}

export type Handler = (args: CommandArgs | RawPayload | undefined, call: RecordedCall) => unknown;

export class RecordingBridge implements Bridge {
  calls: RecordedCall[] = [];
  handlers: Record<string, Handler> = {};
  callbacks = new Map<number, { fn: (payload: unknown) => void; once: boolean }>();
  private lastCallback = 0;
  private lastEventId = 100;

  constructor(handlers: Record<string, Handler> = {}) {
    this.handlers = {
      'plugin:event|listen': () => (this.lastEventId += 1),
      'plugin:event|unlisten': () => null,
      take_opened_files: () => [],
      take_refused_files: () => [],
      ...handlers,
    };
  }

  invoke<T>(command: string, args?: CommandArgs | RawPayload, options?: InvokeOptions): Promise<T> {
    const call: RecordedCall = { command, args, headers: options?.headers };
    this.calls.push(call);
    const handler = this.handlers[command];
    if (!handler) return Promise.reject(`Command ${command} not found`);
    try {
      return Promise.resolve(handler(args, call)) as Promise<T>;
    } catch (error) {
      return Promise.reject(error);
    }
  }

  /**
   * Calls the same handlers as `invoke`; a handler answers an ArrayBuffer
   * (no headers) or a whole BytesAnswer.
   */
  async invokeBytes(command: string, args?: CommandArgs | RawPayload, options?: InvokeOptions): Promise<BytesAnswer> {
    const answer = await this.invoke<unknown>(command, args, options);
    if (answer instanceof ArrayBuffer) return { bytes: answer, headers: new Headers() };
    if (answer && typeof answer === 'object' && 'bytes' in answer && 'headers' in answer) return answer as BytesAnswer;
    throw new Error(`Command ${command} answered something other than bytes`);
  }

  transformCallback(fn: (payload: unknown) => void, once = false): number {
    this.lastCallback += 1;
    this.callbacks.set(this.lastCallback, { fn, once });
    return this.lastCallback;
  }

  unregisterCallback(id: number): void {
    this.callbacks.delete(id);
  }

  /** Calls the page callback `id` as the shell would. */
  run(id: number, payload: unknown): void {
    const entry = this.callbacks.get(id);
    if (!entry) return;
    if (entry.once) this.callbacks.delete(id);
    entry.fn(payload);
  }

  /** Calls of one command. */
  callsOf(command: string): RecordedCall[] {
    return this.calls.filter((c) => c.command === command);
  }

  /** Emits `event` to every handler the page listened with for it. */
  emit(event: string, payload: unknown = null): void {
    for (const call of this.callsOf('plugin:event|listen')) {
      const args = call.args as { event: string; handler: number };
      if (args.event === event) this.run(args.handler, { event, id: 1, payload });
    }
  }
}

/** Lets pending promise callbacks run. */
export async function settle(rounds = 10): Promise<void> {
  for (let i = 0; i < rounds; i += 1) await Promise.resolve();
}
