// qpdf compiled to WebAssembly: an owner-password-only file comes out
// decrypted, and a file that needs its user password is refused.
import { decryptPdf } from '../../../src/services/qpdf';
import type { ProgramCheck } from '../checkKit';

const check: ProgramCheck = {
  inputs: ['owner-password-only.pdf', 'user-password.pdf'],
  async run(ctx) {
    const plain = await decryptPdf(ctx.input('owner-password-only.pdf'));
    ctx.output('decrypted.pdf', plain, 'pdf', { count: 3, text: 'b1 b2 b3' });
    const refused = await decryptPdf(ctx.input('user-password.pdf')).then(
      () => 'decrypted',
      (error: unknown) => String(error),
    );
    ctx.expect('a file needing its user password is refused', refused !== 'decrypted', refused);
  },
};
export default check;
