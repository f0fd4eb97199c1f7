// The ZIP writer (fflate): stored and deflated entries with UTF-8 names,
// checked by unzip.
import { zipFiles } from '../../../src/frame/zipFiles';
import { ZipArchiveWriter } from '../../../src/services/zipArchiveWriter';
import type { ProgramCheck } from '../checkKit';

const check: ProgramCheck = {
  async run(ctx) {
    const stored = await zipFiles([
      { name: 'trang 1.txt', blob: new Blob(['một']) },
      { name: 'Trang 1.txt', blob: new Blob(['hai']) },
    ]);
    ctx.output('stored.zip', new Uint8Array(await stored.arrayBuffer()), 'zip', {
      count: 2,
      entries: ['trang 1.txt', 'Trang 1 (2).txt'],
    });
    const writer = new ZipArchiveWriter().file('ảnh/ghi chú.txt', 'x'.repeat(5000));
    ctx.output('deflated.zip', writer.toBytes({ compression: 'DEFLATE', level: 9 }), 'zip', {
      count: 1,
      entries: ['ảnh/ghi chú.txt'],
    });
  },
};
export default check;
