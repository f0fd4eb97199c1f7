import { afterEach, describe, expect, it, vi } from 'vitest';
import { canShareFile, shareFile } from '../../../src/platform/share';

describe('sharing', () => {
  afterEach(() => {
    vi.unstubAllGlobals();
  });

  it('cannot share where the web view offers no share test (as on this web view)', () => {
    vi.stubGlobal('navigator', {});
    expect(canShareFile(new Blob(['x']), 'a.pdf')).toBe(false);
  });

  it("asks the web view about one file with the blob's content, name and type, and shares it titled with the name", async () => {
    const canShare = vi.fn((_data: ShareData) => true);
    const share = vi.fn(async (_data: ShareData) => Promise.reject(new DOMException('Share canceled', 'AbortError')));
    vi.stubGlobal('navigator', { canShare, share });
    expect(canShareFile(new Blob(['%PDF'], { type: 'application/pdf' }), 'a.pdf')).toBe(true);
    const [asked] = canShare.mock.calls[0][0].files!;
    expect([asked.name, asked.type, await asked.text()]).toEqual(['a.pdf', 'application/pdf', '%PDF']);
    await expect(shareFile(new Blob(['%PDF'], { type: 'application/pdf' }), 'a.pdf')).resolves.toBeUndefined();
    expect(share.mock.calls[0][0].title).toBe('a.pdf');
    expect(share.mock.calls[0][0].files![0].name).toBe('a.pdf');
  });
});
