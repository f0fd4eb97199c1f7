// Independent checks of written office and archive files: the entry list of
// a ZIP with each entry's method, xmllint over XML parts, python-docx's
// reading of a DOCX, and LibreOffice's rendering to PDF read back with
// poppler. For the unit and the browser tests alike.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { unzipSync } from 'fflate';

const scratch = mkdtempSync(path.join(os.tmpdir(), 'zarvo-office-'));
let counter = 0;

/** Writes bytes to a new scratch file with the given name ending. */
export function scratchFile(bytes: Uint8Array, ext: string): string {
  const file = path.join(scratch, `out-${++counter}${ext}`);
  writeFileSync(file, bytes);
  return file;
}

/**
 * How long LibreOffice may take to render a file before it counts as hung: its
 * start with a fresh profile takes seconds on a quiet machine and minutes on
 * one loaded to four times its cores.
 */
export const OFFICE_GUARD_MS = 600_000;

function run(cmd: string, args: string[], input?: string, timeout?: number): string {
  return execFileSync(cmd, args, { encoding: 'utf8', input, stdio: ['pipe', 'pipe', 'pipe'], maxBuffer: 64 << 20, timeout });
}

export interface ZipEntryInfo {
  name: string;
  method: 'deflated' | 'stored' | string;
}

/** The entries of a ZIP file in archive order, with their compression method, as unzip reads them. */
export function zipEntries(file: string): ZipEntryInfo[] {
  const listing = run('unzip', ['-Z', '-v', file]);
  return [...listing.matchAll(/Central directory entry #\d+:\n-+\n\n {2}(.*)\n[\s\S]*?compression method:\s+(.+)/g)].map(
    (m) => ({ name: m[1], method: m[2].includes('stored') ? 'stored' : m[2].trim() }),
  );
}

/** Runs xmllint --noout over every entry ending in .xml or .rels (throws on the first that is not well-formed). */
export function xmllintParts(bytes: Uint8Array): string[] {
  const entries = unzipSync(bytes);
  const checked: string[] = [];
  for (const [name, data] of Object.entries(entries)) {
    if (!/\.(xml|rels|opf|ncx|xhtml)$/.test(name)) continue;
    const file = scratchFile(data, path.extname(name));
    run('xmllint', ['--noout', '--nonet', file]);
    checked.push(name);
  }
  return checked;
}

export interface DocxReading {
  paragraphs: string[];
  tables: string[][][];
  headers: string[];
  footers: string[];
  pictures: number;
  pageWidth: number;
  pageHeight: number;
}

const READ_DOCX = `
import json, sys, docx
d = docx.Document(sys.argv[1])
s = d.sections[0]
print(json.dumps({
  "paragraphs": [p.text for p in d.paragraphs],
  "tables": [[[c.text for c in r.cells] for r in t.rows] for t in d.tables],
  "headers": [p.text for p in s.header.paragraphs] if not s.header.is_linked_to_previous else [],
  "footers": [p.text for p in s.footer.paragraphs] if not s.footer.is_linked_to_previous else [],
  "pictures": len(d.inline_shapes),
  "pageWidth": s.page_width,
  "pageHeight": s.page_height,
}))
`;

/** What Debian's python-docx reads from a DOCX file (page size in EMU). */
export function readDocx(file: string): DocxReading {
  return JSON.parse(run('/usr/bin/python3', ['-c', READ_DOCX, file])) as DocxReading;
}

/**
 * Renders a file with LibreOffice headless to PDF and returns its page
 * count and text as pdftotext reads it.
 */
export function renderWithLibreOffice(file: string): { pages: number; text: string } {
  const outDir = mkdtempSync(path.join(scratch, 'lo-'));
  const profile = mkdtempSync(path.join(scratch, 'lo-profile-'));
  run('soffice', [
    `-env:UserInstallation=file://${profile}`,
    '--headless',
    '--norestore',
    '--convert-to',
    'pdf',
    '--outdir',
    outDir,
    file,
  ], undefined, OFFICE_GUARD_MS);
  const pdf = path.join(outDir, `${path.basename(file, path.extname(file))}.pdf`);
  readFileSync(pdf);
  const pages = Number(/^Pages:\s+(\d+)/m.exec(run('pdfinfo', [pdf]))?.[1]);
  return { pages, text: run('pdftotext', ['-layout', pdf, '-']) };
}

/** Runs epubcheck (Debian ships it as a jar, run through java); throws when it reports an error. */
export function epubcheck(file: string): string {
  return run('java', ['-jar', '/usr/share/java/epubcheck.jar', '-q', file]);
}
