import { afterEach, describe, expect, it, vi } from 'vitest';
import { setLanguage } from '../../../src/i18n/language';
import { createPrint, printCopies } from '../../../src/platform/print';
import { RecordingBridge } from './recordingBridge';

const PDF = '%PDF-1.7\n%%EOF\n';

describe('print', () => {
  afterEach(() => {
    setLanguage('en', { persist: false });
    vi.restoreAllMocks();
  });

  it('hands the document bytes to the shell with the copies, the orientation and the job name', async () => {
    const bridge = new RecordingBridge({ print_pdf: () => 'printed' });
    const file = new File([PDF], 'Báo cáo #1.pdf', { type: 'application/pdf' });
    expect(await createPrint(bridge)(file, { copies: 2, orientation: 'landscape' })).toBe('printed');
    const [call] = bridge.callsOf('print_pdf');
    expect(new TextDecoder().decode(call.args as Uint8Array)).toBe(PDF);
    expect(call.headers).toEqual({
      'x-print-copies': '2',
      'x-print-orientation': 'landscape',
      'x-file-name': 'B%C3%A1o%20c%C3%A1o%20%231.pdf',
    });
  });

  it('defaults to one copy in the automatic orientation, named by the given title or by the shell', async () => {
    const bridge = new RecordingBridge({ print_pdf: () => 'cancelled' });
    const print = createPrint(bridge);
    expect(await print(new Blob([PDF]))).toBe('cancelled');
    expect(await print(new Blob([PDF]), { title: 'merged.pdf', copies: 5000 })).toBe('cancelled');
    expect(bridge.callsOf('print_pdf').map((c) => c.headers)).toEqual([
      { 'x-print-copies': '1', 'x-print-orientation': 'auto' },
      { 'x-print-copies': '999', 'x-print-orientation': 'auto', 'x-file-name': 'merged.pdf' },
    ]);
  });

  it.each([
    [undefined, 1],
    [0, 1],
    [-3, 1],
    [2.9, 2],
    [Number.NaN, 1],
    [999, 999],
    [1000, 999],
  ])('printCopies(%s) is %s', (copies, expected) => {
    expect(printCopies(copies)).toBe(expected);
  });

  it.each([
    ['en', 'The file could not be printed. the document could not be read for printing: PDF document is damaged'],
    ['vi', 'Không in được tệp. the document could not be read for printing: PDF document is damaged'],
  ] as const)('in %s a refused print goes to onFailure in the current language', async (lang, message) => {
    setLanguage(lang, { persist: false });
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const bridge = new RecordingBridge({
      print_pdf: () => Promise.reject('the document could not be read for printing: PDF document is damaged'),
    });
    const failures: string[] = [];
    expect(await createPrint(bridge)(new Blob([PDF]), { onFailure: (m) => failures.push(m) })).toBe('failed');
    expect(failures).toEqual([message]);
    expect(bridge.callsOf('plugin:dialog|message')).toHaveLength(0);
  });

  it.each([
    [
      'en',
      'page 12 could not be drawn for printing; nothing was printed',
      'The file could not be printed. Page 12 could not be prepared for the printer, so nothing was printed.',
    ],
    [
      'vi',
      'page 12 could not be drawn for printing; nothing was printed',
      'Không in được tệp. Không chuẩn bị được trang 12 cho máy in nên không có trang nào được in.',
    ],
    [
      'en',
      'page 1 could not be drawn for printing, in part; nothing was printed',
      'The file could not be printed. page 1 could not be drawn for printing, in part; nothing was printed',
    ],
  ] as const)('in %s a page the shell could not draw is told as such (%s)', async (lang, refusal, message) => {
    setLanguage(lang, { persist: false });
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const bridge = new RecordingBridge({ print_pdf: () => Promise.reject(refusal) });
    const failures: string[] = [];
    expect(await createPrint(bridge)(new Blob([PDF]), { onFailure: (m) => failures.push(m) })).toBe('failed');
    expect(failures).toEqual([message]);
  });

  it('without onFailure a failure is shown in the native message box', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const bridge = new RecordingBridge({
      print_pdf: () => Promise.reject('printing is not available'),
      'plugin:dialog|message': () => null,
    });
    expect(await createPrint(bridge)(new Blob([PDF]))).toBe('failed');
    expect(bridge.callsOf('plugin:dialog|message').map((c) => c.args)).toEqual([
      { message: 'The file could not be printed. printing is not available', title: 'Zarvo PDF', kind: 'error' },
    ]);
  });
});
