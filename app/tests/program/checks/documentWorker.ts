// The document worker in the real program: a merge runs there (an encrypted
// source decrypted by qpdf inside it; a file with itself, from the parse
// kept when it was counted), reports each file, fails with the
// catalogue's text on a damaged file and stops on cancel with the caller's
// own error.
import { currentMessages } from '../../../src/i18n/language';
import { documentWorkerAvailable, forgetKeptDocuments, runInDocumentWorker } from '../../../src/services/documentWorker';
import { abortError } from '../../../src/utils/cancellation';
import type { ProgramCheck } from '../checkKit';

const pdf = (bytes: Uint8Array<ArrayBuffer>, name: string) => new File([bytes], name, { type: 'application/pdf' });

const check: ProgramCheck = {
  inputs: ['a.pdf', 'owner-password-only.pdf', 'damaged.pdf'],
  async run(ctx) {
    const a = pdf(ctx.input('a.pdf'), 'a.pdf');
    const locked = pdf(ctx.input('owner-password-only.pdf'), 'owner-password-only.pdf');
    const progress: number[][] = [];
    const merged = await runInDocumentWorker('merge', { files: [a, locked] }, { onProgress: (done, total) => progress.push([done, total]) });
    ctx.expect('the merge ran in the document worker', documentWorkerAvailable());
    ctx.expect('the merge reported each file', JSON.stringify(progress) === '[[1,2],[2,2]]', progress);
    ctx.output('merged.pdf', merged, 'pdf', { count: 5, text: 'a1 a2 b1 b2 b3' });

    // One file with itself, from the parse kept when it was counted, as the merge screen does.
    const key = `check-merge-${Date.now()}`;
    const counted = await runInDocumentWorker('countPages', { file: a, key }, { keeps: key });
    ctx.expect('the file was counted in the document worker', counted === 2, counted);
    const twice = await runInDocumentWorker('merge', { files: [a, a], keys: [key, key] }, { uses: [key, key] });
    forgetKeptDocuments([key]);
    ctx.output('itself-twice.pdf', twice, 'pdf', { count: 4, text: 'a1 a2 a1 a2' });

    const failure = await runInDocumentWorker('merge', { files: [a, pdf(ctx.input('damaged.pdf'), 'damaged.pdf')] }).then(
      () => null,
      (error: unknown) => error,
    );
    ctx.expect(
      'a damaged file fails with the catalogue text',
      failure instanceof Error && failure.message === currentMessages().convert.errors.openFailed,
      String(failure),
    );

    const controller = new AbortController();
    const reason = abortError();
    const many = Array.from({ length: 40 }, () => a);
    const cancelled = await runInDocumentWorker(
      'merge',
      { files: many },
      { signal: controller.signal, onProgress: (done) => done === 2 && controller.abort(reason) },
    ).then(
      () => null,
      (error: unknown) => error,
    );
    ctx.expect('a cancelled merge ends with the caller’s cancellation error', cancelled === reason, String(cancelled));
    const after = await runInDocumentWorker('merge', { files: [a] });
    ctx.output('after-cancel.pdf', after, 'pdf', { count: 2, text: 'a1 a2' });
  },
};
export default check;
