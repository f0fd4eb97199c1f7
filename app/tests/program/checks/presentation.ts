// The presentation writer: one slide with a Vietnamese title, written as a
// package the runner opens.
import PptxGenJS from 'pptxgenjs';
import type { ProgramCheck } from '../checkKit';

const check: ProgramCheck = {
  async run(ctx) {
    const deck = new PptxGenJS();
    deck.addSlide().addText('Trang trình bày', { x: 1, y: 1, w: 6, h: 1, fontSize: 24 });
    const data = (await deck.write({ outputType: 'uint8array' })) as Uint8Array;
    ctx.output('deck.pptx', data, 'pptx', { entries: ['ppt/slides/slide1.xml'], text: 'Trang trình bày' });
  },
};
export default check;
