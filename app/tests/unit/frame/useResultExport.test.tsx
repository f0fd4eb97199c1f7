// @vitest-environment jsdom
import { act, renderHook } from '@testing-library/react';
import { beforeAll, describe, expect, it, vi } from 'vitest';
import { setLanguage } from '../../../src/i18n/language';
import { useResultExport, type ExportedResult, type PdfExporter } from '../../../src/frame/useResultExport';

beforeAll(() => setLanguage('en'));

/** An exporter whose conversions the test finishes by hand. */
function controlledExporter() {
  const calls: { format: string; baseName: string; signal: AbortSignal; finish: (r: ExportedResult) => void; fail: (e: unknown) => void }[] = [];
  const exporter: PdfExporter = (_blob, format, baseName, signal) =>
    new Promise((finish, fail) => calls.push({ format, baseName, signal, finish, fail }));
  return { exporter, calls };
}

const pdf = new Blob(['%PDF'], { type: 'application/pdf' });
const docx = { blob: new Blob(['PK'], { type: 'application/vnd.openxmlformats-officedocument.wordprocessingml.document' }), filename: 'final.docx' };

describe('result export', () => {
  it('replaces the result with the export, ignoring a second export while one runs', async () => {
    const { exporter, calls } = controlledExporter();
    const onReplace = vi.fn();
    const { result } = renderHook(() => useResultExport(exporter, onReplace, [pdf]));
    act(() => result.current.toggleMenu());
    let first!: Promise<void>;
    act(() => {
      first = result.current.exportTo(pdf, 'docx', 'final');
    });
    expect(result.current.exporting).toBe(true);
    expect(result.current.menuOpen).toBe(false);
    await act(() => result.current.exportTo(pdf, 'xlsx', 'final'));
    expect(calls.map((c) => [c.format, c.baseName])).toEqual([['docx', 'final']]);
    await act(async () => {
      calls[0].finish(docx);
      await first;
    });
    expect(onReplace).toHaveBeenCalledWith(docx.blob, 'final.docx');
    expect(result.current.exporting).toBe(false);
  });

  it('a cancelled, unmounted or superseded export never replaces the result', async () => {
    for (const end of ['cancel', 'unmount', 'new result'] as const) {
      const { exporter, calls } = controlledExporter();
      const onReplace = vi.fn();
      const { result, unmount, rerender } = renderHook(({ key }) => useResultExport(exporter, onReplace, [key]), {
        initialProps: { key: pdf as Blob },
      });
      let running!: Promise<void>;
      act(() => {
        running = result.current.exportTo(pdf, 'docx', 'late');
      });
      if (end === 'cancel') act(() => result.current.cancel());
      if (end === 'unmount') unmount();
      if (end === 'new result') rerender({ key: new Blob(['other']) });
      expect(calls[0].signal.aborted).toBe(true);
      await act(async () => {
        calls[0].finish(docx); // a converter that ignores the signal and answers late
        await running;
      });
      expect(onReplace).not.toHaveBeenCalled();
      if (end !== 'unmount') expect(result.current.error).toBeNull();
    }
  });

  it('shows a failure and clears it on the next export; a cancellation shows nothing', async () => {
    const { exporter, calls } = controlledExporter();
    const { result } = renderHook(() => useResultExport(exporter, vi.fn(), [pdf]));
    let run!: Promise<void>;
    act(() => {
      run = result.current.exportTo(pdf, 'pptx', 'x');
    });
    await act(async () => {
      calls[0].fail(new Error('No slides could be made.'));
      await run;
    });
    expect(result.current.error).toBe('No slides could be made.');
    act(() => {
      run = result.current.exportTo(pdf, 'txt', 'x');
    });
    expect(result.current.error).toBeNull();
    await act(async () => {
      calls[1].fail('plain text failure');
      await run;
    });
    expect(result.current.error).toBe('plain text failure');
    act(() => {
      run = result.current.exportTo(pdf, 'txt', 'x');
    });
    await act(async () => {
      const abort = new Error('The task was cancelled.');
      abort.name = 'AbortError';
      calls[2].fail(abort);
      await run;
    });
    expect(result.current.error).toBeNull();
  });

  it('does nothing without an exporter', async () => {
    const { result } = renderHook(() => useResultExport(null, vi.fn(), [pdf]));
    await act(() => result.current.exportTo(pdf, 'docx', 'x'));
    expect(result.current.exporting).toBe(false);
  });
});
