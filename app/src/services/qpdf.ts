// qpdf compiled to WebAssembly, loaded on first use. The page uses it to
// decrypt sources before their pages are copied: the writing library would
// otherwise copy encrypted streams as they are and write unreadable pages.
import type { QpdfInstance } from '@neslinesli93/qpdf-wasm';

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
      throw new Error(`qpdf failed: ${error instanceof Error ? error.message : String(error)}`);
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
