// The page's only road to the native shell.
//
// Commands are POSTed to `{base}{encodeURIComponent(command)}`, where `base`
// is `window.__ZARVO_IPC__.base` (set by the shell's document-start script,
// or by a test before the page loads). JSON arguments travel as
// application/json; byte payloads travel as the raw body
// (application/octet-stream) with their metadata in percent-encoded request
// headers. The shell answers 200 with JSON or with raw bytes, or a non-2xx
// status whose body is a JSON string: the rejection text.
//
// The shell reaches back into the page through callbacks registered here:
// `transformCallback(fn, once)` gives a numeric id that is sent inside
// command arguments, and the shell calls `window.__ZARVO_IPC__.run(id, payload)`.
// Events and channels are both built on such callbacks.

/** JSON arguments of a command: a plain object of named values. */
export type CommandArgs = Record<string, unknown>;

/** Raw payload of a command: the request body as it stands (never copied here). */
export type RawPayload = Uint8Array | ArrayBuffer;

export interface InvokeOptions {
  /** Request headers sent with the call; values must already be percent-encoded. */
  headers?: Record<string, string>;
  /** For a byte answer: also put it in the web view's file store, in parts of
   *  this many bytes as they come (answered as `parts`). */
  storeInParts?: number;
}

/** A byte answer with the headers it came with. */
export interface BytesAnswer {
  bytes: ArrayBuffer;
  headers: Headers;
  /** The answer in the web view's file store, when asked for (`storeInParts`). */
  parts?: Blob[];
}

/** The operations the platform object uses. */
export interface Bridge {
  /**
   * Calls a shell command. Settles with the command's answer: a JSON value,
   * or an ArrayBuffer for a raw answer. Rejects with the command's error
   * value (normally its error text) as it stands.
   */
  invoke<T = unknown>(command: string, args?: CommandArgs | RawPayload, options?: InvokeOptions): Promise<T>;
  /**
   * Calls a shell command that answers bytes, and keeps the answer's headers
   * (the bytes' metadata, e.g. `x-file-modified`). Rejects like `invoke`, and
   * when the answer is not bytes.
   */
  invokeBytes(command: string, args?: CommandArgs | RawPayload, options?: InvokeOptions): Promise<BytesAnswer>;
  /** Registers a page function the shell may call; answers its id. */
  transformCallback(fn: (payload: unknown) => void, once?: boolean): number;
  /** Forgets a callback: later calls of its id are ignored. */
  unregisterCallback(id: number): void;
}

/** What the shell's document-start script (or a test) puts on `window`. */
export interface IpcGlobal {
  base?: string;
  /** Label of the page's window, when the shell tells it. */
  label?: string;
  /** Set by a shell that takes a large save in parts (save_file_part), sent
   *  once the person has chosen the file; without it every save goes as one
   *  body. */
  saveInParts?: boolean;
  /** Set by a shell that hands opened files over through a file chooser
   *  (hand_over_opened_files); without it the page takes their paths alone. */
  handsOverByChooser?: boolean;
  /** Set by a shell started with a PDF to open, before the page starts: the
   *  page may take the file and start opening it before it draws itself. */
  openedPdfsWaiting?: boolean;
  transformCallback?: (fn: (payload: unknown) => void, once?: boolean) => number;
  run?: (id: number, payload: unknown) => void;
}

interface IpcHolder {
  __ZARVO_IPC__?: IpcGlobal;
}

/** The IPC object on the page's global, created when missing. */
export function ipcGlobal(): IpcGlobal {
  const holder = globalThis as unknown as IpcHolder;
  if (!holder.__ZARVO_IPC__ || typeof holder.__ZARVO_IPC__ !== 'object') holder.__ZARVO_IPC__ = {};
  return holder.__ZARVO_IPC__;
}

function isRawPayload(value: unknown): value is RawPayload {
  return value instanceof Uint8Array || value instanceof ArrayBuffer;
}

/** Reads a failed answer's body: the JSON string when there is one. */
async function rejectionValue(response: Response, command: string): Promise<unknown> {
  let text = '';
  try {
    text = await response.text();
  } catch {
    text = '';
  }
  if (text) {
    try {
      return JSON.parse(text) as unknown;
    } catch {
      return text;
    }
  }
  return `Command ${command} failed with status ${response.status}`;
}

function isBytesAnswer(response: Response): boolean {
  const type = response.headers.get('content-type') ?? '';
  return type.toLowerCase().startsWith('application/octet-stream');
}

/** The largest request body the shell takes (its own limit). */
export const MAX_REQUEST_BODY = 2 ** 30;

/**
 * Request header declaring a raw body's length (a page may not set
 * Content-Length, and the web view tells the shell none): the shell refuses
 * a body declared over its limit before reading any of it, and one whose
 * length differs from its declaration.
 */
export const BODY_LENGTH_HEADER = 'x-body-length';

/** The shell's rejection of a body over its limit. */
export const REQUEST_BODY_TOO_LARGE = `the request body is larger than the limit of ${MAX_REQUEST_BODY} bytes`;

/** Posts one command; settles with its successful answer, or throws the rejection value. */
async function send(command: string, args: CommandArgs | RawPayload | undefined, options: InvokeOptions): Promise<Response> {
  const base = ipcGlobal().base;
  if (typeof base !== 'string' || base === '') {
    throw new Error('the native shell is not available');
  }
  const headers: Record<string, string> = { ...options.headers };
  let body: BodyInit;
  if (isRawPayload(args)) {
    // The length is known here: a body the shell would refuse is refused
    // before the web view copies it to send, with the shell's own text.
    if (args.byteLength > MAX_REQUEST_BODY) throw REQUEST_BODY_TOO_LARGE;
    headers['content-type'] = 'application/octet-stream';
    headers[BODY_LENGTH_HEADER] = String(args.byteLength);
    body = args instanceof Uint8Array ? (args as Uint8Array<ArrayBuffer>) : args;
  } else {
    headers['content-type'] = 'application/json';
    body = JSON.stringify(args ?? {});
  }
  const response = await fetch(base + encodeURIComponent(command), { method: 'POST', headers, body });
  if (!response.ok) throw await rejectionValue(response, command);
  return response;
}

/** Sends one command over the wire; see the file comment for the shapes. */
export async function invoke<T = unknown>(
  command: string,
  args?: CommandArgs | RawPayload,
  options: InvokeOptions = {},
): Promise<T> {
  const response = await send(command, args, options);
  if (isBytesAnswer(response)) return (await response.arrayBuffer()) as T;
  const text = await response.text();
  return (text === '' ? null : JSON.parse(text)) as T;
}

/** Sends one command whose answer is bytes; keeps the answer's headers. */
export async function invokeBytes(
  command: string,
  args?: CommandArgs | RawPayload,
  options: InvokeOptions = {},
): Promise<BytesAnswer> {
  const response = await send(command, args, options);
  if (!isBytesAnswer(response)) throw new Error(`Command ${command} answered something other than bytes`);
  const told = response.headers.get(BODY_LENGTH_HEADER);
  const length = told !== null && /^\d{1,16}$/.test(told) ? Number(told) : undefined;
  const store = options.storeInParts ? partStore(options.storeInParts) : undefined;
  const bytes =
    length === undefined || length > MAX_ANSWER_BUFFER || !response.body
      ? await response.arrayBuffer()
      : await readAnswer(response.body, length, command, store?.add);
  store?.add(new Uint8Array(bytes), true);
  return { bytes, headers: response.headers, ...(store ? { parts: store.parts } : {}) };
}

/** The largest answer read into one buffer of the length it tells. */
const MAX_ANSWER_BUFFER = 2 ** 32;

/**
 * Parts of bytes put in the web view's file store as the bytes come: each
 * `add` stores the whole parts of `partBytes` not stored yet (with `last`,
 * the short part at the end too). Each part's copy leaves the page's process
 * once stored, so a large answer is never held twice there.
 */
function partStore(partBytes: number) {
  const parts: Blob[] = [];
  let stored = 0;
  const add = (bytes: Uint8Array<ArrayBuffer>, last = false) => {
    while (bytes.byteLength - stored >= partBytes || (last && stored < bytes.byteLength)) {
      const end = Math.min(stored + partBytes, bytes.byteLength);
      parts.push(new Blob([bytes.subarray(stored, end)]));
      stored = end;
    }
  };
  return { parts, add };
}

/**
 * An answer's bytes read into one buffer of the length the shell told, as
 * they come (`read`, when given, is told the bytes read so far after each
 * piece). Gathered whole first, the web view held them twice while it made
 * its one buffer. An answer longer or shorter than it told is refused (the
 * file changed while it was read).
 */
async function readAnswer(
  body: ReadableStream<Uint8Array>,
  length: number,
  command: string,
  read?: (bytes: Uint8Array<ArrayBuffer>) => void,
): Promise<ArrayBuffer> {
  const bytes = new Uint8Array(length);
  const reader = body.getReader();
  let filled = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    if (value.byteLength > length - filled) {
      await reader.cancel().catch(() => undefined);
      throw new Error(`Command ${command} answered more than the ${length} bytes it told`);
    }
    bytes.set(value, filled);
    filled += value.byteLength;
    read?.(bytes.subarray(0, filled));
  }
  if (filled !== length) throw new Error(`Command ${command} answered ${filled} of the ${length} bytes it told`);
  return bytes.buffer;
}

interface RegisteredCallback {
  fn: (payload: unknown) => void;
  once: boolean;
}

const callbacks = new Map<number, RegisteredCallback>();
let lastCallbackId = 0;

/** Registers `fn` for the shell; a `once` callback is forgotten after its first call. */
export function transformCallback(fn: (payload: unknown) => void, once = false): number {
  lastCallbackId += 1;
  callbacks.set(lastCallbackId, { fn, once });
  return lastCallbackId;
}

export function unregisterCallback(id: number): void {
  callbacks.delete(id);
}

/** Called by the shell: hands `payload` to the callback `id`, if it is still registered. */
export function runCallback(id: number, payload: unknown): void {
  const entry = callbacks.get(id);
  if (!entry) return;
  if (entry.once) callbacks.delete(id);
  try {
    entry.fn(payload);
  } catch (error) {
    console.error('Zarvo PDF: a shell callback failed', error);
  }
}

function installCallbacks(): void {
  const ipc = ipcGlobal();
  ipc.transformCallback = transformCallback;
  ipc.run = runCallback;
}

installCallbacks();

/** The bridge over the real wire. */
export const wireBridge: Bridge = { invoke, invokeBytes, transformCallback, unregisterCallback };

/**
 * An ordered stream of messages from the shell, passed to a command as an
 * argument: on the wire it is the id of a callback the shell calls once per
 * message, in order.
 */
export interface Channel {
  readonly id: number;
  close(): void;
}

export function openChannel(bridge: Bridge, onMessage: (message: unknown) => void): Channel {
  const id = bridge.transformCallback(onMessage, false);
  return { id, close: () => bridge.unregisterCallback(id) };
}
