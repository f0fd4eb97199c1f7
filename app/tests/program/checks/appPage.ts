// The page itself: the interface library drew the application with its
// icons, its own font is loaded, and the boot filled the web view's gaps
// before the libraries ran.
import type { ProgramCheck } from '../checkKit';

const check: ProgramCheck = {
  async run(ctx) {
    const root = document.getElementById('root');
    // In Chromium the probe runs on a blank page without the application.
    if (root) {
      ctx.expect('the application is drawn', root.childElementCount > 0, root.childElementCount);
      ctx.expect('its icons are drawn', document.querySelectorAll('svg.lucide').length > 0, document.querySelectorAll('svg.lucide').length);
      const faces = await document.fonts.load('16px "Noto Sans"', 'Tiếng Việt');
      ctx.expect('the interface font is loaded', faces.length > 0, faces.length);
    }
    const chunks: number[] = [];
    const stream = new ReadableStream<number>({
      start(controller) {
        controller.enqueue(1);
        controller.enqueue(2);
        controller.close();
      },
    });
    for await (const chunk of stream as unknown as AsyncIterable<number>) chunks.push(chunk);
    ctx.expect('a stream can be read with for await', chunks.join() === '1,2', chunks);
  },
};
export default check;
