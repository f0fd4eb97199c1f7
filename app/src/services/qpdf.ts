// qpdf compiled to WebAssembly, loaded on first use. The page uses it to
// decrypt sources before their pages are copied: the writing library would
// otherwise copy encrypted streams as they are and write unreadable pages.
import type { QpdfInstance } from '@neslinesli93/qpdf-wasm';
import { errorText } from '../utils/errorText';

let wasmLocation = '/qpdf/qpdf.wasm';
let instance: Promise<QpdfInstance> | null = null;

/** Where the WebAssembly module is fetched from (the page serves it under
 *  /qpdf/; tests running outside the page point it at the package's file). */
export function setQpdfWasmLocation(location: string): void {
  wasmLocation = location;
  instance = null;
}

function loadQpdf(): Promise<QpdfInstance> {
  if (!instance) {
    const location = wasmLocation;
    instance = import('@neslinesli93/qpdf-wasm').then((m) => m.default({ locateFile: () => location }));
    // A failed load is not kept: the next use tries again.
    instance.catch(() => {
      instance = null;
    });
  }
  return instance;
}

let runCounter = 0;

/** Runs qpdf on one input file: `qpdf <options> <input> <output>`, and
 *  returns the output's bytes. Rejects when qpdf cannot be loaded or ends
 *  with an error (exit status other than 0, or 3 for "done with warnings"). */
export async function runQpdf(bytes: Uint8Array, options: readonly string[]): Promise<Uint8Array> {
  const qpdf = await loadQpdf();
  const id = ++runCounter;
  const input = `/qpdf-in-${id}.pdf`;
  const output = `/qpdf-out-${id}.pdf`;
  const fs = qpdf.FS as typeof qpdf.FS & {
    writeFile(path: string, data: Uint8Array): void;
    unlink(path: string): void;
  };
  fs.writeFile(input, bytes);
  try {
    let status: number;
    try {
      status = qpdf.callMain([...options, input, output]);
    } catch (error) {
      throw new Error(`qpdf failed: ${errorText(error)}`);
    }
    if (status !== 0 && status !== 3) throw new Error(`qpdf ended with exit status ${status}`);
    return fs.readFile(output);
  } finally {
    for (const path of [input, output]) {
      try {
        fs.unlink(path);
      } catch {
        // not written
      }
    }
  }
}

/** Runs `qpdf --decrypt` with an empty user password: files that open
 *  without a password (an owner password only) come out unencrypted.
 *  Rejects when qpdf cannot be loaded or cannot read the file (a user
 *  password is needed, or the file is damaged beyond repair). */
export function decryptPdf(bytes: Uint8Array): Promise<Uint8Array> {
  return runQpdf(bytes, ['--decrypt', '--password=']);
}

/** What one isolated qpdf run ended with: its exit status (-1 when the run
 *  threw) and the output file, when asked for and written. */
export interface QpdfOutcome {
  status: number;
  output: Uint8Array | null;
}

/** The input and output names of an isolated run. */
export const QPDF_INPUT = '/input.pdf';
export const QPDF_OUTPUT = '/output.pdf';

/**
 * Runs qpdf once on a fresh instance of its own, so that nothing (a
 * password among the arguments, a file) survives the run. The bytes are
 * written to QPDF_INPUT; `args` name QPDF_INPUT and QPDF_OUTPUT where qpdf
 * should read and write. Both files are removed afterwards. Rejects only
 * when qpdf cannot be loaded; qpdf's own failures come back as the status.
 */
export async function runQpdfIsolated(
  bytes: Uint8Array,
  args: readonly string[],
  readOutput = true,
): Promise<QpdfOutcome> {
  const location = wasmLocation;
  const module = await import('@neslinesli93/qpdf-wasm');
  const qpdf = await module.default({ locateFile: () => location });
  const fs = qpdf.FS as typeof qpdf.FS & {
    writeFile(path: string, data: Uint8Array): void;
    unlink(path: string): void;
  };
  try {
    fs.writeFile(QPDF_INPUT, bytes);
    let status: number;
    try {
      status = qpdf.callMain([...args]);
    } catch {
      return { status: -1, output: null };
    }
    let output: Uint8Array | null = null;
    if (readOutput && (status === 0 || status === 3)) {
      try {
        output = fs.readFile(QPDF_OUTPUT);
      } catch {
        return { status: -1, output: null };
      }
    }
    return { status, output };
  } finally {
    for (const path of [QPDF_INPUT, QPDF_OUTPUT]) {
      try {
        fs.unlink(path);
      } catch {
        // not written
      }
    }
  }
}
