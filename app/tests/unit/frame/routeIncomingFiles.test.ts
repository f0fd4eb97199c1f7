import { afterEach, describe, expect, it } from 'vitest';
import { toolsAcceptingExtension } from '../../../src/catalog/fileTypes';
import { setReaderOnly } from '../../../src/catalog/toolCatalog';
import { routeIncomingFiles } from '../../../src/frame/routeIncomingFiles';

const file = (name: string) => new File(['x'], name);
const names = (files: File[]) => files.map((f) => f.name);

afterEach(() => setReaderOnly(false));

describe('routeIncomingFiles', () => {
  it('answers none for no files', () => {
    expect(routeIncomingFiles([])).toEqual({ kind: 'none' });
  });

  it.each([
    { given: ['report.pdf'], tool: 'view-pdf', files: ['report.pdf'] },
    { given: ['REPORT.PDF'], tool: 'view-pdf', files: ['REPORT.PDF'] },
    { given: ['a.pdf', 'b.docx'], tool: 'merge', files: ['a.pdf', 'b.docx'] },
    { given: ['archive.zip', 'x.exe', 'a.pdf'], tool: 'merge', files: ['archive.zip', 'x.exe', 'a.pdf'] },
  ])('opens $given with $tool', ({ given, tool, files }) => {
    const decision = routeIncomingFiles(given.map(file), 'desktop', false);
    expect(decision.kind).toBe('open');
    if (decision.kind !== 'open') return;
    expect(decision.tool).toBe(tool);
    expect(names(decision.files)).toEqual(files);
  });

  it('asks which tool for one .docx, listing the tools that take it in catalogue order', () => {
    const docx = file('letter.docx');
    const decision = routeIncomingFiles([docx], 'desktop', false);
    expect(decision).toEqual({ kind: 'choose', file: docx, tools: toolsAcceptingExtension('letter.docx') });
    if (decision.kind === 'choose') {
      expect(decision.tools.length).toBeGreaterThan(0);
      expect(decision.tools).toContain('word-to-pdf');
    }
  });

  it.each(['bundle.zip', 'README', 'notes.unknownext'])('reports %s as unsupported', (name) => {
    const lone = file(name);
    expect(routeIncomingFiles([lone], 'desktop', false)).toEqual({ kind: 'unsupported', file: lone });
  });

  describe('reader-only mode', () => {
    it('opens the reader with the PDFs alone, in order', () => {
      const decision = routeIncomingFiles(['a.pdf', 'b.docx', 'C.PDF'].map(file), 'desktop', true);
      expect(decision.kind).toBe('open');
      if (decision.kind !== 'open') return;
      expect(decision.tool).toBe('view-pdf');
      expect(names(decision.files)).toEqual(['a.pdf', 'C.PDF']);
    });

    it('reports the first file when there is no PDF', () => {
      const docx = file('b.docx');
      expect(routeIncomingFiles([docx, file('c.png')], 'desktop', true)).toEqual({ kind: 'unsupported', file: docx });
    });

    it('takes the flag from the catalogue by default', () => {
      setReaderOnly(true);
      const decision = routeIncomingFiles([file('a.pdf'), file('b.pdf')]);
      expect(decision.kind === 'open' && decision.tool).toBe('view-pdf');
    });
  });
});
