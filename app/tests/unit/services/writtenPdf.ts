// Checks of PDFs written by the services with independent tools (qpdf,
// poppler), and the served files those services fetch, read from disk.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { vi } from 'vitest';
import { setQpdfWasmLocation } from '../../../src/services/qpdf';
import { GENERATED_DIR, fixtureBytes, generatedPath } from '../../generatedFixtures';

export { GENERATED_DIR as GENERATED, fixtureBytes };

const APP = path.resolve(import.meta.dirname, '../../..');
const PUBLIC = path.join(APP, 'public');
const scratch = mkdtempSync(path.join(os.tmpdir(), 'zarvo-pdf-write-'));
let counter = 0;

export function fixtureFile(name: string, type = 'application/pdf'): File {
  return new File([readFileSync(generatedPath(name))], name, { type });
}

/** Writes bytes to a scratch file and returns its path. */
export function writeScratch(bytes: Uint8Array, ext = '.pdf'): string {
  const file = path.join(scratch, `out-${++counter}${ext}`);
  writeFileSync(file, bytes);
  return file;
}

function run(cmd: string, args: string[]): string {
  return execFileSync(cmd, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
}

/** Runs `qpdf --check` (throws on any error or warning), then returns the
 *  page count that pdfinfo reports. */
export function checkPdf(bytesOrPath: Uint8Array | string): { file: string; pages: number } {
  const file = typeof bytesOrPath === 'string' ? bytesOrPath : writeScratch(bytesOrPath);
  run('qpdf', ['--check', file]);
  const info = run('pdfinfo', [file]);
  const pages = Number(/^Pages:\s+(\d+)/m.exec(info)?.[1]);
  return { file, pages };
}

export function pdfText(file: string, ...args: string[]): string {
  return run('pdftotext', [...args, file, '-']);
}

/** Page boxes per page as pdfinfo reports them ([x0, y0, x1, y1]). */
export function pageBoxes(file: string): { media: number[]; crop: number[]; rot: number }[] {
  const info = run('pdfinfo', ['-f', '1', '-l', '9999', '-box', file]);
  const pages: { media: number[]; crop: number[]; rot: number }[] = [];
  for (const line of info.split('\n')) {
    const m = /^Page\s+(\d+)\s+(MediaBox|CropBox|rot):\s+(.*)$/.exec(line);
    if (!m) continue;
    const page = (pages[Number(m[1]) - 1] ??= { media: [], crop: [], rot: 0 });
    if (m[2] === 'rot') page.rot = Number(m[3]);
    else (m[2] === 'MediaBox' ? page.media : page.crop).push(...m[3].trim().split(/\s+/).map(Number));
  }
  return pages;
}

/** Serves /assets/ and /qpdf/ from app/public (filled by the build step
 *  that copies them), as the page would fetch them. */
export async function serveAppAssets(): Promise<void> {
  const step = await import(pathToFileURL(path.join(APP, 'scripts/public/20-fonts.mjs')).href);
  await step.default({ appDir: APP, publicDir: PUBLIC, nodeModules: path.join(APP, 'node_modules') });
  setQpdfWasmLocation(path.join(PUBLIC, 'qpdf/qpdf.wasm'));
  vi.stubGlobal('fetch', vi.fn(async (input: string | URL | Request) => {
    const url = String(input);
    try {
      return new Response(readFileSync(path.join(PUBLIC, url)), { status: 200 });
    } catch {
      return new Response('not found', { status: 404 });
    }
  }));
}

/** A ZIP's entries as two independent readers see them: the names `unzip -Z1`
 *  lists under a UTF-8 locale, and per entry Python's zipfile name, the host
 *  it was made on (3 is Unix) and the Unix mode in its external attributes. */
export function zipEntriesSeen(file: string): { unzip: string[]; python: { name: string; host: number; mode: string }[] } {
  const listed = execFileSync('unzip', ['-Z1', file], { encoding: 'utf8', env: { ...process.env, LC_ALL: 'C.UTF-8' } });
  const script =
    'import json, sys, zipfile\n' +
    'print(json.dumps([{"name": i.filename, "host": i.create_system, "mode": oct(i.external_attr >> 16)}' +
    ' for i in zipfile.ZipFile(sys.argv[1]).infolist()]))';
  const python = JSON.parse(run('python3', ['-c', script, file]));
  return { unzip: listed.split('\n').filter((line) => line !== ''), python };
}
